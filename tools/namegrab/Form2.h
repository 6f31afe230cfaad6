#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace namegrab {

// "参数设置": the folder to list and the file type to keep.
class TForm2 : public QDialog {
public:
    TForm2();

    QLineEdit* suiEdit1;
    QPushButton* suiButton1; // 浏览
    QComboBox* suiComboBox1;
    QPushButton* suiButton2; // 确定
    QPushButton* suiButton3; // 取消

    void suiButton1Click();
    void suiButton2Click();
    void suiButton3Click();
};

extern TForm2* Form2;

} // namespace namegrab
