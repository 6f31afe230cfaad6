#pragma once

#include <QLabel>

namespace toolbox {

// A link label: blue and underlined, red while the mouse is over it, with a hand cursor;
// clicking it emits clicked().
class UrlLabel : public QLabel {
    Q_OBJECT
public:
    explicit UrlLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetColour(Qt::GlobalColor colour);
};

} // namespace toolbox
