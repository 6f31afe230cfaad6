#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

// "提示信息": how many photos a print-sheet run planned, took and did not find, with the way
// to the list of those not found.
class TStatFrm : public QDialog {
public:
    TStatFrm();

    QLabel* lbTip;
    QPushButton* suiButton1;
    QPushButton* suiButton2;
    QPushButton* suiButton3;

    void suiButton1Click();
    void suiButton2Click();
    void suiButton3Click();
};

extern TStatFrm* StatFrm;
