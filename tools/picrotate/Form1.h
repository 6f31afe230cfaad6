#pragma once

#include "imgprc/BitMap.h"
#include "imgtools/ImageWorker.h"
#include "imgtools/Paging.h"
#include "imgtools/PictureBox.h"
#include "imgtools/PictureFolder.h"
#include "imgtools/RunProgress.h"
#include "tools/picrotate/Rotation.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace picrotate {

// "图像旋转": turns one picture, or every JPG and BMP picture of a folder on a worker thread,
// by a quarter turn either way, a half turn or any whole number of degrees, and shows the picture
// beside its result; after a folder run the paging buttons step through the folder.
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
    QLabel* Label8;
    QGroupBox* suiGroupBox1;
    QLineEdit* suiEdit1;
    QLineEdit* suiEdit2;
    QPushButton* suiButton1;
    QPushButton* suiButton3;
    QGroupBox* suiRadioGroup1;
    QRadioButton* suiRadioButton1;
    QRadioButton* suiRadioButton2;
    QGroupBox* suiGroupBox3;
    QToolButton* btnLeftRol90;
    QToolButton* btnRightRol90;
    QToolButton* btnLeftRol180;
    QToolButton* btnNotRol;
    QToolButton* SpeedButton5; // hidden: down while no visible angle button is
    QLineEdit* edtDegree;
    QPushButton* suiButton2;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton4;
    QPushButton* suiButton4;
    QPushButton* suiButton5;
    QProgressBar* suiProgressBar1;

    IMG_INFO_IN Job;
    int32_t Angle = 0;
    QString OutDir;

    // The folder of the current picture, the current picture and the run's count.
    imgtools::ImageFolder Folder;
    bool SingleMode = true;
    // The left image shows the full picture from the source folder.
    bool BatchView = false;

    void suiButton1Click();
    void suiButton3Click();
    void suiRadioButton1Click();
    void suiRadioButton2Click();
    void btnLeftRol90Click();
    void btnRightRol90Click();
    void btnLeftRol180Click();
    void btnNotRolClick();
    void edtDegreeKeyDown();
    void suiButton2Click();
    void suiButton4Click();
    void suiButton5Click();
    void SpeedButton1Click();
    void SpeedButton3Click();
    void SpeedButton2Click();
    void SpeedButton4Click();

    // Turns the current picture by angle and shows it beside its turn, both 210 pixels wide;
    // with write set, also writes the turn into the output folder. "" or why it failed.
    QString RotateFile(int32_t angle, imgprc::C24BitMap& destination, int32_t write);

    void SetWorkerInfo(const IMG_INFO_IN& job);
    void StartWorker();
    // A finished picture of the folder run; the worker waits until this returns.
    void ShowRotateProgress(const IMG_INFO_OUT& report);
    // The current picture beside its output.
    void ShowCurrentPair();

    // The folder run's worker (tests wait for its Finished).
    imgtools::ImageWorker* Worker() const { return worker_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildImages();
    QWidget* BuildChoices();
    bool RequirePicture(const QString& caption, const QString& noFolderText, bool run = false);
    void ChooseAngle(int32_t angle, const QString& caption);
    bool ReadDegree();
    QString ShowRotatedPreview(const imgbridge::Binding& bridge, const imgprc::C24BitMap& source,
                               int32_t angle, imgprc::C24BitMap& destination, const QString& workDir);
    void Page(imgtools::Page page);
    // The run's final texts and message.
    void EndRun();

    imgtools::PagingButtons paging_;
    imgtools::ImageWorker* worker_;
    QButtonGroup* angleButtons_;
    // What the run has done, for its final message.
    imgtools::RunTally tally_;
};

extern TForm1* Form1;

} // namespace picrotate
