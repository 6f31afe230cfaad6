#pragma once

#include "imgtools/ImageWorker.h"
#include "imgtools/RunProgress.h"
#include "tools/picconvert/Conversion.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

namespace picconvert {

// "图像格式转换": converts every picture of one type, or of all seven, in a source folder into
// another type in an export folder, on a worker thread, with a JPEG quality or a TIFF
// compression.
class TFormatCH : public QMainWindow {
public:
    TFormatCH();

    QGroupBox* suiGroupBox1;
    QLineEdit* suiEdit1;
    QLineEdit* suiEdit2;
    QPushButton* suiButton2;
    QPushButton* suiButton1;
    QGroupBox* suiGroupBox2;
    QComboBox* suiComboBox1;
    QComboBox* suiComboBox2;
    QLabel* lbQuality;
    QSpinBox* seQuality;
    QLabel* Label27;
    QPushButton* suiButton5;
    QPushButton* suiButton3;
    QPushButton* suiButton4;
    QLabel* Label7;
    QProgressBar* suiProgressBar1;

    // The folders of the last "浏览", and of the edits when a run starts.
    QString SourceFolder;
    QString ExportFolder;
    // Set by the two lists; 0 as source stands for all seven types, 0 as target for none yet.
    imgprc::ImageFormat SourceFormat = imgprc::FormatUnknown;
    imgprc::ImageFormat TargetFormat = imgprc::FormatUnknown;
    // Set by "选项"; kept through changes of target and between runs.
    int32_t TiffCompression = 1;
    // Set afresh by every "转换".
    QString TargetExt;
    int32_t Quality = 0;
    int32_t TotalFiles = 0;
    int32_t DoneFiles = 0;

    void suiButton2Click();
    void suiButton1Click();
    void suiComboBox1Change();
    void suiComboBox2Change();
    void suiButton5Click();
    void suiButton3Click();
    void suiButton4Click();

    // A file the worker has finished; the worker waits until this returns.
    void ShowConvertProgress(const ConvertReport& report);

    // The run's worker (tests wait for its Finished).
    imgtools::ImageWorker* Worker() const { return worker_; }

private:
    QWidget* BuildFolders();
    QWidget* BuildTypes();
    QString Browse(const QString& tag, QLineEdit* edit);
    void StartRun(const ConvertJob& job);
    // The run's final status.
    void EndRun();

    imgtools::ImageWorker* worker_;
    // What the run has done, for its final status.
    imgtools::RunTally tally_;
};

extern TFormatCH* FormatCH;

} // namespace picconvert
