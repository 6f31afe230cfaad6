/*
 * Builds the about dialog with fixed geometry: a raised panel holding a bold title, a version
 * label, a text label, a clickable link label and the picture on the right. The texts come from
 * TitleInfo only when the dialog is shown, so the record must be filled before ShowModal. A click
 * on the link opens only what LinkTarget allows.
 */
#include "shell/toolbox/TForm2.h"

#include "platform/fs/Folders.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Guard.h"
#include "shell/toolbox/AboutLink.h"
#include "shell/toolbox/UrlLabel.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>

namespace toolbox {

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
    setObjectName("Form2");
    setWindowTitle(QStringLiteral("关于系统"));
    setFixedSize(420, 220);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setGeometry(0, 0, 420, 220);

    Label5 = new QLabel(Panel1);
    Label5->setObjectName("Label5");
    QFont bold = Label5->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    Label5->setFont(bold);
    Label5->move(0, 36);

    Label6 = new QLabel(QStringLiteral("版本:V 1.0"), Panel1);
    Label6->setObjectName("Label6");
    Label6->adjustSize();
    Label6->move(88, 76);

    Label7 = new QLabel(Panel1);
    Label7->setObjectName("Label7");
    Label7->move(0, 112);

    suiURLLabel1 = new UrlLabel(Panel1);
    suiURLLabel1->setObjectName("suiURLLabel1");
    suiURLLabel1->move(0, 152);
    zz::ui::On(suiURLLabel1, &UrlLabel::clicked, this, [this] { suiURLLabel1Click(); });

    Image2 = new QLabel(Panel1);
    Image2->setObjectName("Image2");
    Image2->setScaledContents(true);
    Image2->setPixmap(QPixmap(zz::fs::ProgramDir() + "toolbox_about.png"));
    Image2->setGeometry(239, 10, 171, 200);
}

void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormShow runs after the base class's show handling, so each showing lays the labels out
    // again from the current TitleInfo.
    zz::ui::Guard([this] { FormShow(); });
}

void TForm2::FormShow() {
    CentreLeftOfPicture(Label5, FieldText(TitleInfo.AboutTitle));
    CentreLeftOfPicture(Label7, FieldText(TitleInfo.AboutText));
    CentreLeftOfPicture(suiURLLabel1, FieldText(TitleInfo.LinkCaption));
}

// The labels size themselves to their text; C++ division truncates toward zero, so a text
// wider than the area gets a negative left edge, as the window always placed it.
void TForm2::CentreLeftOfPicture(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
    // With the picture at x 239, a label 100 wide is placed at 69, and a label 300 wide is placed
    // at -30.
    label->move((Image2->x() - label->width()) / 2, label->y());
}

void TForm2::suiURLLabel1Click() {
    const QString target = LinkTarget(FieldText(TitleInfo.LinkUrl), zz::fs::ProgramDir());
    // LinkTarget returns an empty string for any refused link, so nothing is opened; an allowed
    // target is opened with no working folder.
    if (!target.isEmpty())
        zz::shell::shell().Open(target, QString());
}

} // namespace toolbox
