/*
 * Gives a QLabel link behaviour: the constructor underlines the font, sets the hand cursor and
 * starts blue, and the enter and leave events switch the text colour between red and blue through
 * the palette's WindowText role.
 */
#include "shell/toolbox/UrlLabel.h"

#include <QMouseEvent>

namespace toolbox {

UrlLabel::UrlLabel(QWidget* parent) : QLabel(parent) {
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    SetColour(Qt::blue);
}

void UrlLabel::SetColour(Qt::GlobalColor colour) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, colour);
    setPalette(colours);
}

void UrlLabel::enterEvent(QEnterEvent* event) {
    SetColour(Qt::red);
    QLabel::enterEvent(event);
}

void UrlLabel::leaveEvent(QEvent* event) {
    SetColour(Qt::blue);
    QLabel::leaveEvent(event);
}

void UrlLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Emitted only for a left-button release inside the label, so dragging off before releasing
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

} // namespace toolbox
