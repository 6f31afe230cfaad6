#pragma once

#include "framework/DataPanel.h"
#include "tools/picrename/NameRule.h"

#include <QComboBox>
#include <QMainWindow>
#include <QPushButton>

namespace picrename {

// "图片名称转换": the data-source panel, the old and the new name each built from a prefix
// column, a connector and a suffix column, "参数设置" and "确定" that starts the run.
class TForm2 : public QMainWindow {
public:
    TForm2();

    framework::TDataPanel* panel;
    QComboBox* cbName1; // "原始名称": prefix, connector, suffix
    QComboBox* cbName2;
    QComboBox* cbName3;
    QComboBox* cbName11; // "替换名称"
    QComboBox* cbName22;
    QComboBox* cbName33;
    QPushButton* suiButton10;
    QPushButton* suiButton2;

    // Set by the parameter window's "确定", as typed or chosen.
    QString OrigFolder;
    QString SaveFolder;

    void suiButton10Click();
    void suiButton2Click();
};

extern TForm2* Form2;

} // namespace picrename
