#pragma once

#include "platform/ado/DataSetModel.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace framework {

// Which of the host window's field lists each handler fills with the current table's fields.
struct FieldLists {
    std::vector<QComboBox*> onOpenFile; // "打开数据文件"
    std::vector<QComboBox*> noneFirst;  // of those, the lists that start with "无" (no field)
    std::vector<QComboBox*> onOther;    // "打开默认数据", a table change, a connected data link
};

// The data-source panel every database tool's main window embeds: open a data file, open a
// data link, reopen the saved source, narrow the working query, save the source; the table
// list, the grid of the working query and the status line.
class TDataPanel : public QWidget {
public:
    // queryCaption: "产生数据集合", or "产生数据范围" in the fetch and print-sheet tools.
    explicit TDataPanel(const QString& queryCaption = QStringLiteral("产生数据集合"),
                        QWidget* parent = nullptr);

    void SetFieldLists(const FieldLists& lists) { lists_ = lists; }

    QPushButton* suiButton4;
    QPushButton* suiButton5;
    QPushButton* suiButton6;
    QPushButton* suiButton7;
    QPushButton* suiButton8;
    QPushButton* suiButton1;
    QComboBox* cbTableName;
    QTableView* DBGrid1;
    QLabel* lblState;
    QTimer* Timer1;
    QTimer* Timer2;
    zz::ado::DataSetModel* gridModel = nullptr;

    // The kind returned by the last "打开数据文件".
    QString DataKind;

    void suiButton4Click();
    void suiButton5Click();
    void suiButton6Click();
    void suiButton7Click();
    void suiButton8Click();
    void suiButton1Click();
    void cbTableNameChange();
    void Timer1Timer();
    void Timer2Timer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The main window is created before the data module: the grid binds to the module's data
    // source as soon as both exist.
    void Bind();
    // Lists the fields of table into lists (emptied first, "无" first where asked) and opens
    // the working query on it.
    void OpenTable(const QString& table, const std::vector<QComboBox*>& lists,
                   const std::vector<QComboBox*>& noneFirst = {});
    void ListTables(const QStringList& names, bool brackets);
    // Sizes the grid's columns to what they show, so an 18-digit ID number is not cut.
    void FitColumns();

    FieldLists lists_;
};

} // namespace framework
