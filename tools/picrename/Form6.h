#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace picrename {

// "参数设置": the source and save folders, which reach the main window through "确定" only,
// and the subfolder box and picture type, which each run reads from here.
class TForm6 : public QDialog {
public:
    TForm6();

    QLineEdit* suiEdit3; // source folder
    QLineEdit* suiEdit4; // save folder
    QPushButton* suiButton3;
    QPushButton* suiButton4;
    QCheckBox* suiCheckBox1;
    QComboBox* suiComboBox1;
    QPushButton* suiButton2;
    QPushButton* suiButton1;

    void suiButton3Click();
    void suiButton4Click();
    void suiButton2Click();
    void suiButton1Click();
};

extern TForm6* Form6;

} // namespace picrename
