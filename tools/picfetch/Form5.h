#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace picfetch {

// "选择路径": confirms the save folder and starts the fetch.
class TForm5 : public QDialog {
public:
    TForm5();

    QLineEdit* suiEdit1; // kept hidden, as designed
    QLineEdit* suiEdit2;
    QPushButton* suiButton1;
    QPushButton* suiButton2;
    QPushButton* suiButton3;
    QPushButton* suiButton4;

    void suiButton2Click();
    void suiButton3Click();
    void suiButton4Click();
};

extern TForm5* Form5;

} // namespace picfetch
