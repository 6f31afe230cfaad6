/*
 * Adapts the framework data panel to the print-sheet tool. After the base class opens a table, it
 * reapplies the table change and then calls DataFileOpened. Every table change first clears the
 * edit text of the field lists taken from lists.onOther.
 */
#include "tools/printsheet/SheetDataPanel.h"

#include "platform/text/Text.h"

namespace printsheet {

TSheetDataPanel::TSheetDataPanel(const framework::FieldLists& lists, QWidget* parent)
    : framework::TDataPanel(QStringLiteral("产生数据范围"), parent), tableLists_(lists.onOther) {
    SetFieldLists(lists);
}

void TSheetDataPanel::suiButton4Click() {
    framework::TDataPanel::suiButton4Click();
    // Nothing follows when the base step ended in "cancel" or "error" or left no table name.
    if (DataKind == QLatin1String("cancel") || DataKind == QLatin1String("error") ||
        cbTableName->count() == 0 || zz::text::Trim(cbTableName->currentText()).isEmpty())
        return;
    cbTableNameChange();
    if (DataFileOpened)
        DataFileOpened();
}

void TSheetDataPanel::cbTableNameChange() {
    for (QComboBox* list : tableLists_)
        list->setEditText(QString());
    framework::TDataPanel::cbTableNameChange();
}

void TSheetDataPanel::TableOpened() {
    lblState->setText(QStringLiteral("数据文件打开成功!!"));
    gridModel->SetAlignment(Qt::AlignCenter);
    for (int column = 0; column < gridModel->columnCount(); ++column)
        DBGrid1->setColumnWidth(column, 80);
}

} // namespace printsheet
