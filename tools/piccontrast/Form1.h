#pragma once

#include "imgtools/ImageWorker.h"
#include "imgtools/Paging.h"
#include "imgtools/PictureBox.h"
#include "imgtools/PictureFolder.h"
#include "imgtools/RunProgress.h"
#include "tools/piccontrast/Contrast.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

namespace piccontrast {

// "对比度调整": adjusts the contrast of one picture, or of every JPG and BMP picture of a folder
// on a worker thread, automatically or by the two track bars, and writes the results under the
// pictures' own names into an output folder. The picture is shown beside its adjusted preview,
// which follows the bars; after a folder run the paging buttons step through the folder.
class TForm1 : public QMainWindow {
public:
    TForm1();

    QLabel* Label1;
    QLabel* Label2;
    imgtools::PictureBox* SrcImage;
    imgtools::PictureBox* DestImage;
    QFrame* Panel1;
    QFrame* Panel2;
    QLabel* Label3;
    QLabel* Label4;
    QGroupBox* suiRadioGroup1;
    QRadioButton* suiRadioButton1;
    QRadioButton* suiRadioButton2;
    QGroupBox* suiGroupBox1;
    QLineEdit* suiEdit1;
    QLineEdit* suiEdit2;
    QPushButton* suiButton1;
    QPushButton* suiButton3;
    QGroupBox* rgAutoContrast;
    QLabel* Label21;
    QLabel* Label22;
    QSlider* tbLightness;
    QSlider* tbBrightness;
    QCheckBox* chbAutoContrast;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton4;
    QPushButton* suiButton4;
    QPushButton* suiButton5;
    QProgressBar* suiProgressBar1;

    IMG_INFO_IN Job;
    QString OutDir;

    // The folder of the current picture, the current picture and the run's count.
    imgtools::ImageFolder Folder;
    bool SingleMode = true;

    void suiButton1Click();
    void suiRadioButton1Click();
    void suiRadioButton2Click();
    void suiButton3Click();
    void suiButton4Click();
    void suiButton5Click();
    void tbLightnessChange();
    void tbBrightnessChange();
    void chbAutoContrastClick();
    void SpeedButton1Click();
    void SpeedButton3Click();
    void SpeedButton2Click();
    void SpeedButton4Click();

    // The contrast parameters of the current mode and bar positions.
    ContrastParams Parameters() const;

    // Adjusts the picture at path and shows the result in DestImage: with final 0 a preview 210
    // pixels wide; with final 1 the whole picture, also written into the output folder under its
    // own name. "" or why it failed, naming the picture.
    QString AdjustFile(const QString& path, int32_t final);

    void SetWorkerInfo(const IMG_INFO_IN& job);
    void StartWorker();
    // A finished picture of the folder run; the worker waits until this returns.
    void ShowContrastProgress(const IMG_INFO_OUT& report);
    // The current picture beside its output.
    void ShowCurrentPair();

    // The folder run's worker (tests wait for its Finished).
    imgtools::ImageWorker* Worker() const { return worker_; }

private:
    QWidget* BuildImages();
    QWidget* BuildChoices();
    QGroupBox* BuildContrast(QWidget* parent);
    QString OutputPath(const QString& name) const;
    void Page(imgtools::Page page);
    // The run's final texts and message.
    void EndRun();

    imgtools::PagingButtons paging_;
    imgtools::ImageWorker* worker_;
    // What the run has done, for its final message.
    imgtools::RunTally tally_;
};

extern TForm1* Form1;

// The picture after the current one, as the image tools find it, except that a source folder
// that cannot be listed gives the current file's name in the source folder.
QString FindNextImage(const imgtools::ImageFolder& folder);

} // namespace piccontrast
