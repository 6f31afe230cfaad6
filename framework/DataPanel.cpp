/*
 * Builds the data-source panel and wires its buttons, table list and two timers to handlers that
 * open a source through the data module DM. Each handler ends in OpenTable. OpenTable refills the
 * host's field lists from ADOTable1, reopens the working query ADOQuery1 as "select * from" the
 * table, fits the grid and calls TableOpened. The grid model is made lazily by Bind, which
 * showEvent and the open handlers call, because DM may not exist yet when the panel is built.
 * Opening a data link takes two timer steps: Timer1 docks the link window once, then Timer2 polls
 * each second until a saved link can be tried.
 */
#include "framework/DataPanel.h"

#include "framework/DataModule.h"
#include "framework/QueryFrm.h"
#include "framework/SettingsHolder.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Prompter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <algorithm>

namespace framework {

using zz::text::Trim;

namespace {
// No column wider than this: a long text keeps room for the columns beside it.
constexpr int kWidestColumn = 360;
} // namespace

TDataPanel::TDataPanel(const QString& queryCaption, QWidget* parent) : QWidget(parent) {
    suiButton4 = new QPushButton(QStringLiteral("打开数据文件"), this);
    suiButton5 = new QPushButton(QStringLiteral("打开数据链接"), this);
    suiButton6 = new QPushButton(QStringLiteral("打开默认数据"), this);
    suiButton7 = new QPushButton(queryCaption, this);
    suiButton8 = new QPushButton(QStringLiteral("保存数据设置"), this);
    suiButton1 = new QPushButton(QStringLiteral("关闭"), this);
    cbTableName = new QComboBox(this);
    cbTableName->setEditable(true);
    cbTableName->setMinimumWidth(180);
    DBGrid1 = new QTableView(this);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows are selected whole and cannot be edited in the grid, which only views the working
    // query.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lblState = new QLabel(QStringLiteral("状态栏"), this);
    Timer1 = new QTimer(this);
    Timer2 = new QTimer(this);
    // Both timers tick each second, but neither starts here: suiButton5Click starts Timer1, and
    // Timer1Timer starts Timer2.
    Timer1->setInterval(1000);
    Timer2->setInterval(1000);

    // This only binds if DM already exists; otherwise showEvent or the first open handler binds
    // later.
    Bind();

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {suiButton4, suiButton5, suiButton6, suiButton7, suiButton8})
        buttons->addWidget(b);
    buttons->addSpacing(12);
    buttons->addWidget(new QLabel(QStringLiteral("数据表名"), this));
    buttons->addWidget(cbTableName, 1);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Row 0 holds the buttons and table list across both columns, row 1 the grid, and row 2 the
    // status label on the left and the close button on the right.
    layout->addLayout(buttons, 0, 0, 1, 2);
    layout->addWidget(DBGrid1, 1, 0, 1, 2);
    layout->addWidget(lblState, 2, 0);
    layout->addWidget(suiButton1, 2, 1, Qt::AlignRight);

    zz::ui::OnClick(suiButton4, this, [this] { suiButton4Click(); });
    zz::ui::OnClick(suiButton5, this, [this] { suiButton5Click(); });
    zz::ui::OnClick(suiButton6, this, [this] { suiButton6Click(); });
    zz::ui::OnClick(suiButton7, this, [this] { suiButton7Click(); });
    zz::ui::OnClick(suiButton8, this, [this] { suiButton8Click(); });
    zz::ui::OnClick(suiButton1, this, [this] { suiButton1Click(); });
    // Every partial name typed would fail to open: the list acts on a pick or on Enter.
    zz::ui::OnComboPick(cbTableName, this, [this] { cbTableNameChange(); });
    zz::ui::On(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    zz::ui::On(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
}

// Only the first call made while DM exists has an effect. The gridModel check returns at once
// after that. It also hands DM the SetGridColumns callback, which ImportExcelSheet calls with the
// sheet headers; each of those columns starts 110 pixels wide.
void TDataPanel::Bind() {
    if (gridModel != nullptr || DM == nullptr)
        return;
    gridModel = new zz::ado::DataSetModel(*DM->DataSource1, this);
    gridModel->Attach(*DBGrid1);
    DM->SetGridColumns = [this](const QStringList& columns) {
        gridModel->SetColumns(columns);
        for (int c = 0; c < columns.size(); ++c)
            DBGrid1->setColumnWidth(c, 110);
    };
}

// Binding here covers a data module created after the panel but before the window appears.
void TDataPanel::showEvent(QShowEvent* event) {
    Bind();
    QWidget::showEvent(event);
}

void TDataPanel::OpenTable(const QString& table, const std::vector<QComboBox*>& lists,
                           const std::vector<QComboBox*>& noneFirst, bool importColumns) {
    // Filling a list leaves the text it shows alone, as emptying it does.
    std::vector<QString> texts;
    // Each list's shown text is saved before clearing, so a field the user picked survives the
    // refill; texts[i] pairs with lists[i].
    for (QComboBox* list : lists) {
        texts.push_back(list->currentText());
        zz::ui::ClearItems(list);
        // A list also named in noneFirst gets "无" as item 0, ahead of the fields.
        if (std::find(noneFirst.begin(), noneFirst.end(), list) != noneFirst.end())
            list->addItem(QStringLiteral("无"));
    }
    // ADOTable1 is opened only to read the field names and is closed again; the grid shows
    // ADOQuery1, not this table.
    DM->ADOTable1->SetTableName(table);
    DM->ADOTable1->Open();
    const QStringList fields = DM->ADOTable1->FieldNames();
    DM->ADOTable1->Close();
    for (std::size_t i = 0; i < lists.size(); ++i) {
        lists[i]->addItems(fields);
        lists[i]->setEditText(texts[i]);
    }
    zz::ado::TADOQuery& query = *DM->ADOQuery1;
    query.Close();
    query.SQL().Clear();
    // The name is trimmed and then quoted by the connection, so text typed with spaces around it
    // still names the table.
    query.SQL().Add(QStringLiteral("select * from ") + query.Connection()->QuotedTableName(Trim(table)));
    // Marks left over from a query-window filter are dropped, since this select has none.
    query.Parameters().Clear();
    query.Open();
    // The columns an import gave the grid name the sheet's headers; any other table opened
    // would show them as empty cells.
    if (!importColumns)
        gridModel->SetColumns({});
    // Fitting runs after the query opens, so widths are measured on the rows just fetched.
    FitColumns();
    TableOpened();
}

// Each column is first sized to its content and then capped at kWidestColumn: a column measured at
// 500 pixels ends at 360, while one at 90 stays at 90.
void TDataPanel::FitColumns() {
    DBGrid1->resizeColumnsToContents();
    for (int column = 0; column < gridModel->columnCount(); ++column)
        DBGrid1->setColumnWidth(column, std::min(DBGrid1->columnWidth(column), kWidestColumn));
}

// Replaces the whole table list. With brackets, each name is wrapped, so tempxls is listed as
// [tempxls].
void TDataPanel::ListTables(const QStringList& names, bool brackets) {
    zz::ui::ClearItems(cbTableName);
    for (const QString& name : names)
        cbTableName->addItem(brackets ? u'[' + name + u']' : name);
}

void TDataPanel::suiButton4Click() {
    Bind();
    // The returned kind is kept in DataKind for suiButton8Click to save. "cancel" and "error" end
    // here and leave the panel as it was. "dbf" and "xls" steer the table choice below.
    DataKind = DM->OpenDataFile();
    if (DataKind == QLatin1String("cancel") || DataKind == QLatin1String("error"))
        return;
    const bool foxPro = DataKind == QLatin1String("dbf");
    const bool excel = DataKind == QLatin1String("xls");
    // With foxProOpensChosenTable false, a FoxPro folder only lists its tables, and opening waits
    // for a pick handled by cbTableNameChange.
    if (foxPro && !foxProOpensChosenTable) {
        ListTables(DM->ADOConnection1->GetTableNames(), false);
        cbTableName->setEditText(QString()); // the last source's table is no table here
        return;
    }
    const QStringList names = DM->ADOConnection1->GetTableNames();
    ListTables(names, excel);
    // A FoxPro folder opens on the table of the chosen file, a workbook on its sheet (which
    // may share a folder with other tables), other sources on their first table.
    const QString wanted = foxPro ? DM->FileStem : excel ? QStringLiteral("tempxls") : QString();
    // indexOf gives -1 when the wanted table is not listed, and max turns that into 0. A stem
    // missing from ["a","b"] therefore selects "a". The index is found in the plain names but
    // applied to the list, which holds the same names in the same order, bracketed for a workbook.
    const qsizetype chosen = wanted.isEmpty() ? 0 : std::max<qsizetype>(0, names.indexOf(wanted));
    if (!names.isEmpty())
        cbTableName->setCurrentIndex(int(chosen));
    // Emptying the list keeps the old text: a source without tables must not open it.
    if (names.isEmpty() || Trim(cbTableName->currentText()).isEmpty())
        return;
    // For a workbook, importColumns is set, so the grid keeps the sheet headers the import just
    // gave it.
    OpenTable(cbTableName->currentText(), lists_.onOpenFile, lists_.noneFirst, excel);
    lblState->setText(QStringLiteral("数据文件打开成功!!"));
}

void TDataPanel::suiButton5Click() {
    Bind();
    if (waitBeforeDataLink)
        Timer1->start();
    // After the link dialog is prepared, Timer1 fires one second later to dock it into this
    // window.
    DM->OpenDataLink();
    Timer1->start();
}

// Runs once per link opening: it stops itself and hands over to Timer2's polling.
void TDataPanel::Timer1Timer() {
    DM->DockDataLinkWindow(window());
    Timer1->stop();
    Timer2->start();
}

void TDataPanel::Timer2Timer() {
    // Polling goes on while the link window is open or no link has been saved. Past this point,
    // Timer2 stops after a single attempt, whether the attempt opens a table, finds no table or
    // throws zz::Exception.
    if (DM->DataLinkWindowOpen() || !DM->DataLinkSaved())
        return;
    try {
        DM->ConnectDataLink();
        // ADOConnection3 is the connection the data link opened, unlike ADOConnection1, which
        // serves data files.
        ListTables(DM->ADOConnection3->GetTableNames(), false);
        if (cbTableName->count() > 0)
            cbTableName->setCurrentIndex(0);
        // A link that connects but offers no table would only connect again every second.
        if (Trim(cbTableName->currentText()).isEmpty()) {
            Timer2->stop();
            return;
        }
        // onDataLink replaces onOther only when the host has set it.
        OpenTable(cbTableName->currentText(), lists_.onDataLink.value_or(lists_.onOther));
        lblState->setText(QStringLiteral("数据链接打开成功!!"));
    } catch (const zz::Exception&) {
    }
    Timer2->stop();
}

void TDataPanel::suiButton6Click() {
    Bind();
    const auto noDefault = [] {
        zz::ui::MessageBox(QStringLiteral("没有默认数据!"), QStringLiteral("File Error"),
                           zz::ui::Buttons::OkCancel);
    };
    if (!DM->LoadDataSettings()) {
        noDefault();
        return;
    }
    const TMemoLines& lines = settingsHolder->inimemo;
    zz::ado::TADOConnection* connection =
        lines.Line(0) == QLatin1String("file") ? DM->ADOConnection1 : DM->ADOConnection3;
    ListTables(connection->GetTableNames(), lines.Line(2) == QLatin1String("xls"));
    // The saved name is shown even when it is not among the listed tables.
    cbTableName->setEditText(lines.Line(3));
    // The table is tried before the lists are emptied, so a table that is gone keeps them.
    try {
        DM->ADOTable1->SetTableName(lines.Line(3));
        DM->ADOTable1->Open();
        DM->ADOTable1->Close();
    } catch (const zz::Exception&) {
        noDefault();
        return;
    }
    OpenTable(lines.Line(3), lists_.onOther);
}

void TDataPanel::cbTableNameChange() {
    // A picked or entered table fills the onOther lists, with no "无" entries, and clears any
    // import columns from the grid.
    OpenTable(cbTableName->currentText(), lists_.onOther);
}

void TDataPanel::suiButton8Click() {
    // Saves the kind of the last opened file with the table name shown; the status text changes
    // only when the module reports success.
    if (DM->SaveDataSettings(DataKind, cbTableName->currentText()))
        lblState->setText(QStringLiteral("设置保存成功"));
}

void TDataPanel::suiButton7Click() {
    // The query window reads its fields from QueryTable when it is shown, so the table is set
    // before ShowModal.
    queryFrm->QueryTable = cbTableName->currentText();
    zz::ui::prompter().ShowModal(*queryFrm);
}

void TDataPanel::suiButton1Click() {
    // Closes the top-level window that holds the panel, not just the panel.
    window()->close();
}

} // namespace framework
