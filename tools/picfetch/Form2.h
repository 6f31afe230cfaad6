#pragma once

#include "extlib/imgbridge/Binding.h"
#include "framework/DataPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

namespace picfetch {

// "按数据库字段取相片": the data-source panel, the naming and photo columns, "确定" that starts
// the fetch, and a preview of the clicked row's photo.
class TForm2 : public QMainWindow {
public:
    TForm2();

    framework::TDataPanel* panel;
    QComboBox* cbName1;
    QComboBox* cbImage;
    QPushButton* suiButton2;
    QLabel* suiDBImage1;

    QString SavePath;
    QString ExeDir;

    void suiButton2Click();
    void DBGrid1CellClick();
    // The run behind the save-path dialog's "确定".
    void FetchPhotos();

private:
    // The conversion library, bound when the window is created; only the fetch run tells that
    // it is missing.
    imgbridge::DeferredBinding bridge_{imgbridge::Entry::Mix2};
};

extern TForm2* Form2;

} // namespace picfetch
