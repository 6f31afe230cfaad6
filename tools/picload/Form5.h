#pragma once

#include "extlib/imgbridge/Binding.h"
#include "framework/DataPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>

namespace picload {

// "像片导入": the photo folder and type, the data-source panel, the key and target columns,
// "确定" that stores the folder's photos into the matching records, the progress of that
// run, and a preview of the clicked row's photo.
class TForm5 : public QMainWindow {
public:
    TForm5();

    framework::TDataPanel* panel;
    QPushButton* suiButton1; // "选择像片路径"
    QLabel* lblPath;
    QComboBox* cbPicKind;
    QComboBox* cbID;
    QComboBox* cbPic;
    QPushButton* suiButton2; // "确定"
    QPushButton* suiButton3; // "关闭", the panel's close button
    QProgressBar* suiProgressBar1;
    QLabel* suiDBImage1; // the preview
    QLabel* InfoLabl;

    // 1 once cbPicSelect found a binary target column; the preview shows only then.
    int PicFieldChosen = 0;
    QString ExeDir;
    // The photo folder as the folder dialog left lblPath.
    QString PhotoFolder;

    void suiButton1Click();
    void suiButton2Click();
    void cbPicSelect();
    void DBGrid1CellClick();
    // The table list's change, with the import tool's differences from the shared panel.
    void cbTableNameChange();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool running_ = false;    // an import run is going
    bool closeAsked_ = false; // a later copy asked this one to close during the run
    // The conversion library, bound when the window is created; only the import run tells
    // that it is missing.
    imgbridge::DeferredBinding bridge_{imgbridge::Entry::Mix2};
};

extern TForm5* Form5;

} // namespace picload
