#pragma once

#include "tools/printsheet/Setting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace printsheet {

// "参数设置": the print-sheet settings, edited on a copy. "确定" checks the layout, computes
// the automatic gaps, saves the setting file and hands the settings to the main window;
// "取消" changes nothing; "默认" fills in the built-in defaults.
class TSetParamFrm : public QDialog {
public:
    TSetParamFrm();
    ~TSetParamFrm() override;

    // The settings being edited.
    setting Setting;
    // The main window's working settings: "默认" takes fromDb from them and "确定" replaces
    // them. The main window's "版面设置" sets it before showing the window.
    setting* MainSetting = nullptr;

    QLineEdit* SrcPathEdt;
    QLineEdit* DestPathEdt;
    QPushButton* suiButton1;
    QPushButton* suiButton2;
    QRadioButton* RowArray;
    QRadioButton* ColumnArray;
    QRadioButton* perPic;
    QRadioButton* columnLast;
    QComboBox* SrcPicExt;
    QComboBox* DestPicExt;
    QSpinBox* suiSpinEdit1;
    QLabel* Label12;
    QLabel* Label29;
    QComboBox* InchComboBox;
    QLineEdit* suiEdit4; // photo width
    QLineEdit* suiEdit3; // photo height
    QComboBox* DpiComboBox;
    QCheckBox* drawLine;
    QLineEdit* suiEdit1;  // caption height
    QLineEdit* suiEdit8;  // rows
    QLineEdit* suiEdit11; // columns
    QLineEdit* suiEdit5;  // copies
    QLineEdit* PgWidthEdt;
    QLineEdit* PgHeightEdt;
    QLineEdit* suiEdit9;  // left margin
    QLineEdit* suiEdit13; // top margin
    QLineEdit* suiEdit10; // gap between columns
    QCheckBox* chbAutolrDist;
    QLineEdit* edtTbDists; // gap between rows
    QCheckBox* chbAutotbDist;
    QCheckBox* chbAddFields; // "加表头", never shown: only ShowSetting sets it
    QPushButton* suiButton3; // "确定"
    QPushButton* suiButton5; // "默认"
    QPushButton* suiButton4; // "取消"

    // Fills every control from Setting. A preset size is taken from the size file into the
    // edits and into Setting; a size-file value that is no number raises zz::Exception.
    void ShowSetting();

    void suiButton1Click();
    void suiButton2Click();
    void suiButton3Click();
    void suiButton4Click();
    void suiButton5Click();
    void DestPicExtChange();
    void InchComboBoxChange();
    void RowArrayClick();
    void ColumnArrayClick();
    void chbAutolrDistClick();
    void chbAutotbDistClick();

private:
    void BuildLayout();
    // Step 2 of "确定": the controls into Setting, in order, each converted as it is taken.
    void TakeControls(int rows, int cols, int copies);
    // The resolution the list has selected, or the one Setting holds when none is.
    int ChosenDpi() const;
};

extern TSetParamFrm* SetParamFrm;

} // namespace printsheet
