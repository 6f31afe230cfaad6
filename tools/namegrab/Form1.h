#pragma once

#include "platform/ado/DataSetModel.h"
#include "platform/ado/DataSource.h"
#include "platform/ado/Query.h"

#include <QMainWindow>
#include <QPushButton>
#include <QTableView>

namespace namegrab {

// "自动提取文件名": the working table namegrab of "namegrab.mdb" in the start folder, with the
// buttons that fill it from a folder, empty it and save it elsewhere.
class TForm1 : public QMainWindow {
public:
    TForm1();

    // Set by the parameter window; empty until its "确定" has run once.
    QString ScanFolder;
    QString ScanFormat;

    zz::ado::TADOConnection* ADOConnection1;
    zz::ado::TADOQuery* ADOQuery1;
    zz::ado::TDataSource* DataSource1;
    zz::ado::TADOTable* ADOTable1;

    QTableView* suiDBGrid1;
    QPushButton* suiButton1; // 参数设置
    QPushButton* suiButton2; // 生成
    QPushButton* suiButton3; // 保存, no action
    QPushButton* suiButton4; // 另存为
    QPushButton* suiButton5; // 删除
    QPushButton* suiButton6; // 清空数据
    QPushButton* suiButton7; // 关闭

    void suiButton1Click();
    void suiButton2Click();
    void suiButton4Click();
    void suiButton5Click();
    void suiButton6Click();
    void suiButton7Click();

private:
    // The grid shows the fields behind its first six columns 17 characters wide.
    void SetDisplayWidths();
    // Runs statement on ADOQuery1 as its only line: opened when it returns rows, else executed.
    void RunQuery(const QString& statement, bool open);
    // The grid on the whole table again, after rows were appended.
    void ShowTable();

    zz::ado::DataSetModel* gridModel_;
};

extern TForm1* Form1;

} // namespace namegrab
