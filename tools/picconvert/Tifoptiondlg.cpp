/*
 * Builds the TIFF options dialog and turns its radio choice into a TIFF Compression tag value. The
 * radio buttons only enable or disable the quality controls, so nothing is computed until
 * btnOkClick reads which button is checked. "取消" stores 0 instead.
 */
#include "tools/picconvert/Tifoptiondlg.h"

#include "platform/ui/Controls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace picconvert {

TfrmTifOption* frmTifOption = nullptr;

namespace {

// Values of the TIFF Compression tag.
constexpr int kNone = 1;
constexpr int kFaxGroup4 = 4;
constexpr int kJpeg = 7;
constexpr int kPackBits = 32773;

} // namespace

TfrmTifOption::TfrmTifOption(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Tiff选项"));
    GroupBox1 = new QGroupBox(QStringLiteral("编码选项"), this);
    btnNone = new QRadioButton(QStringLiteral("None"), GroupBox1);
    btnFax = new QRadioButton(QStringLiteral("Fax"), GroupBox1);
    btnJpeg = new QRadioButton(QStringLiteral("Jpeg"), GroupBox1);
    btnPack = new QRadioButton(QStringLiteral("Packbits"), GroupBox1);
    btnNone->setChecked(true);
    lbQuality = new QLabel(QStringLiteral("品质"), GroupBox1);
    seQuality = new QSpinBox(GroupBox1);
    // Any quality from 1 to 100 fits in the upper 16 bits of the JPEG code.
    seQuality->setRange(1, 100);
    seQuality->setValue(80);
    Label27 = new QLabel(QStringLiteral("%"), GroupBox1);
    // EnableQuality touches both seQuality and lbQuality, so it must run after both are created.
    // The dialog opens with "None" checked and the quality disabled.
    EnableQuality(false);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);

    auto* choices = new QGridLayout(GroupBox1);
    choices->addWidget(btnNone, 0, 0);
    choices->addWidget(btnFax, 0, 1);
    choices->addWidget(btnJpeg, 1, 0);
    choices->addWidget(btnPack, 1, 1);
    auto* quality = new QHBoxLayout;
    quality->addWidget(lbQuality);
    quality->addWidget(seQuality);
    quality->addWidget(Label27);
    quality->addStretch();
    choices->addLayout(quality, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    // The layout's preferred size, grown to at least 260 by 170, becomes the dialog's fixed size.
    setFixedSize(sizeHint().expandedTo(QSize(260, 170)));

    using zz::ui::OnRadioClick;
    OnRadioClick(btnNone, this, [this] { btnNoneClick(); });
    OnRadioClick(btnFax, this, [this] { btnFaxClick(); });
    OnRadioClick(btnJpeg, this, [this] { btnJpegClick(); });
    OnRadioClick(btnPack, this, [this] { btnPackClick(); });
    zz::ui::OnClick(btnOk, this, [this] { btnOkClick(); });
    zz::ui::OnClick(btnCancel, this, [this] { btnCancelClick(); });
}

void TfrmTifOption::EnableQuality(bool enabled) {
    seQuality->setEnabled(enabled);
    lbQuality->setEnabled(enabled);
}

void TfrmTifOption::btnNoneClick() {
    EnableQuality(false);
}

void TfrmTifOption::btnFaxClick() {
    EnableQuality(false);
}

void TfrmTifOption::btnJpegClick() {
    EnableQuality(true);
}

void TfrmTifOption::btnPackClick() {
    EnableQuality(false);
}

// The radio buttons share one parent and "None" starts checked, so exactly one branch runs. JPEG
// packs the quality above bit 16: for example, 80 gives 80 * 65536 + 7 = 5242887.
void TfrmTifOption::btnOkClick() {
    if (btnNone->isChecked())
        CompressionCode = kNone;
    else if (btnFax->isChecked())
        CompressionCode = kFaxGroup4;
    else if (btnJpeg->isChecked())
        CompressionCode = seQuality->value() * 65536 + kJpeg;
    else if (btnPack->isChecked())
        CompressionCode = kPackBits;
    accept();
}

// Storing 0 lets the caller tell a cancel from a choice. Closing by the title bar skips this and
// leaves the code as it was.
void TfrmTifOption::btnCancelClick() {
    CompressionCode = 0;
    reject();
}

} // namespace picconvert
