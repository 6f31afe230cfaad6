#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace picconvert {

// "Tiff选项": how the TIFF output of a conversion is compressed. The caller shows a new dialog
// each time and reads CompressionCode, a value of the TIFF Compression tag (a JPEG code carries
// its quality in the upper 16 bits); 0 when the dialog was cancelled or closed.
class TfrmTifOption : public QDialog {
public:
    explicit TfrmTifOption(QWidget* parent = nullptr);

    int CompressionCode = 0;

    QGroupBox* GroupBox1;
    QRadioButton* btnNone;
    QRadioButton* btnFax;
    QRadioButton* btnJpeg;
    QRadioButton* btnPack;
    QLabel* lbQuality;
    QSpinBox* seQuality;
    QLabel* Label27;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    void btnNoneClick();
    void btnFaxClick();
    void btnJpegClick();
    void btnPackClick();
    void btnOkClick();
    void btnCancelClick();

private:
    void EnableQuality(bool enabled);
};

extern TfrmTifOption* frmTifOption;

} // namespace picconvert
