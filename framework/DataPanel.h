#pragma once

#include "platform/ado/DataSetModel.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

namespace framework {

// Which of the host window's field lists each handler fills with the current table's fields.
struct FieldLists {
    std::vector<QComboBox*> onOpenFile; // "打开数据文件"
    std::vector<QComboBox*> noneFirst;  // of those, the lists that start with "无" (no field)
    std::vector<QComboBox*> onOther;    // "打开默认数据", a table change, a connected data link
    // A connected data link fills these instead of onOther, when set.
    std::optional<std::vector<QComboBox*>> onDataLink = std::nullopt;
};

// The data-source panel every database tool's main window embeds: open a data file, open a
// data link, reopen the saved source, narrow the working query, save the source; the table
// list, the grid of the working query and the status line. A tool whose panel does more
// overrides the handlers it extends.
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

    // Where a tool's panel differs (the import tool's):
    // "打开数据文件" on a FoxPro folder opens the chosen file's table; when false it lists the
    // folder's tables and leaves the table list empty, for the user to pick one.
    bool foxProOpensChosenTable = true;
    // "打开数据链接" starts the wait for the dialog before preparing it, so the wait runs even
    // when preparing fails.
    bool waitBeforeDataLink = false;

    // The kind returned by the last "打开数据文件".
    QString DataKind;

    virtual void suiButton4Click();
    void suiButton5Click();
    void suiButton6Click();
    void suiButton7Click();
    void suiButton8Click();
    void suiButton1Click();
    virtual void cbTableNameChange();
    void Timer1Timer();
    void Timer2Timer();

protected:
    void showEvent(QShowEvent* event) override;
    // Called each time the working query has been opened on a table by one of the handlers.
    virtual void TableOpened() {}

private:
    // The main window is created before the data module: the grid binds to the module's data
    // source as soon as both exist.
    void Bind();
    // Lists the fields of table into lists (emptied first, "无" first where asked) and opens
    // the working query on it; the grid shows the table's own fields, or keeps the columns a
    // workbook import just gave it when importColumns is set.
    void OpenTable(const QString& table, const std::vector<QComboBox*>& lists,
                   const std::vector<QComboBox*>& noneFirst = {}, bool importColumns = false);
    void ListTables(const QStringList& names, bool brackets);
    // Sizes the grid's columns to what they show, so an 18-digit ID number is not cut.
    void FitColumns();

    FieldLists lists_;
};

} // namespace framework
