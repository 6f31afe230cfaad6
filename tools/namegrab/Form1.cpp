/*
 * The main window of the file-name tool. The constructor opens the Jet database namegrab.mdb in
 * the start folder and shows table namegrab in a read-only grid through ADOQuery1 and DataSource1.
 * ADOTable1 on the same connection takes the rows that "生成" appends, numbered on from the last row
 * shown. That button needs ScanFolder and ScanFormat, which Form2's "确定" sets through the Form1
 * global. Form2 must exist before "参数设置" is clicked. "另存为" hands the shown rows or the database
 * file to the Export functions.
 */
#include "tools/namegrab/Form1.h"

#include "framework/DataModule.h"
#include "platform/fs/Files.h"
#include "platform/fs/Folders.h"
#include "platform/shell/Shell.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Prompter.h"
#include "tools/namegrab/Export.h"
#include "tools/namegrab/Form2.h"
#include "tools/namegrab/NameRun.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <optional>

namespace namegrab {

// Set by the constructor. Form2 writes the scan parameters through it.
TForm1* Form1 = nullptr;

namespace {

const QString kDatabase = QStringLiteral("namegrab.mdb");
const QString kTable = QStringLiteral("namegrab");
// The grid's column width in digit widths, applied to at most kShownFields columns.
constexpr int kDisplayWidth = 17;
constexpr int kShownFields = 6;

} // namespace

TForm1::TForm1() {
    Form1 = this;
    setWindowTitle(QStringLiteral("自动提取文件名"));
    ADOConnection1 = new zz::ado::TADOConnection(this);
    ADOQuery1 = new zz::ado::TADOQuery(this);
    ADOQuery1->SetConnection(ADOConnection1);
    DataSource1 = new zz::ado::TDataSource(this);
    DataSource1->SetDataSet(ADOQuery1);
    ADOTable1 = new zz::ado::TADOTable(this);
    ADOTable1->SetConnection(ADOConnection1);
    ADOTable1->SetTableName(kTable);

    auto* central = new QWidget(this);
    setCentralWidget(central);
    suiDBGrid1 = new QTableView(central);
    // The grid cannot be edited, so rows change only through the buttons.
    suiDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridModel_ = new zz::ado::DataSetModel(*DataSource1, this);
    gridModel_->Attach(*suiDBGrid1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const auto button = [&](const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), central);
        buttons->addWidget(b);
        return b;
    };
    suiButton1 = button("参数设置");
    suiButton2 = button("生成");
    // "保存" gets no click handler below.
    suiButton3 = button("保存");
    suiButton4 = button("另存为");
    suiButton5 = button("删除");
    suiButton6 = button("清空数据");
    suiButton7 = button("关闭");
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(suiDBGrid1, 1);
    layout->addLayout(buttons);
    resize(900, 540);

    zz::ui::OnClick(suiButton1, this, [this] { suiButton1Click(); });
    zz::ui::OnClick(suiButton2, this, [this] { suiButton2Click(); });
    zz::ui::OnClick(suiButton4, this, [this] { suiButton4Click(); });
    zz::ui::OnClick(suiButton5, this, [this] { suiButton5Click(); });
    zz::ui::OnClick(suiButton6, this, [this] { suiButton6Click(); });
    zz::ui::OnClick(suiButton7, this, [this] { suiButton7Click(); });

    // The working database lies in the folder the program was started from.
    ADOConnection1->SetConnectionString(framework::JetConnectionString(zz::fs::StartDir() + kDatabase));
    // A database that cannot be opened or read makes construction throw, with the database's name
    // added to the message.
    try {
        ADOConnection1->Open();
        RunQuery(QStringLiteral("select * from namegrab  "), true);
    } catch (const zz::Exception& e) {
        throw zz::Exception(QStringLiteral("无法打开工作数据库“%1”：%2").arg(kDatabase, e.message()));
    }
    SetDisplayWidths();
}

void TForm1::SetDisplayWidths() {
    // One digit's advance times 17 plus 4 pixels. With a 7-pixel digit that is 123 pixels. Tables
    // with fewer than six columns set only the columns they have.
    const int width = suiDBGrid1->fontMetrics().horizontalAdvance(QLatin1Char('0')) * kDisplayWidth + 4;
    for (int column = 0; column < std::min(kShownFields, gridModel_->columnCount()); ++column)
        suiDBGrid1->setColumnWidth(column, width);
}

// Close comes before the SQL changes. ExecSQL serves statements that return no rows, such as the
// delete in suiButton6Click.
void TForm1::RunQuery(const QString& statement, bool open) {
    ADOQuery1->Close();
    ADOQuery1->SQL().Clear();
    ADOQuery1->SQL().Add(statement);
    if (open)
        ADOQuery1->Open();
    else
        ADOQuery1->ExecSQL();
}

void TForm1::ShowTable() {
    RunQuery(QStringLiteral("select * from namegrab "), true);
    SetDisplayWidths();
}

void TForm1::suiButton1Click() {
    zz::ui::prompter().ShowModal(*Form2);
}

void TForm1::suiButton2Click() {
    if (ScanFolder.isEmpty() || ScanFormat.isEmpty()) {
        zz::ui::MessageBox(QStringLiteral("请先进行参数设置"), QStringLiteral("提示"));
        return;
    }
    // Numbering goes on after the last row shown.
    ADOQuery1->Last();
    const QString last = ADOQuery1->FieldByName(QStringLiteral("no")).AsString();
    const int lastNo = last.isEmpty() ? 0 : zz::text::StrToInt(last);
    std::optional<int> appended;
    QStringList unusable;
    try {
        // Returns no value when the folder cannot be read. The names of files it could not use are
        // gathered in unusable.
        appended = AppendFileNames(*ADOTable1, ScanFolder, ScanFormat, lastNo, &unusable);
    } catch (...) {
        // The rows appended before the error stay; the grid shows them, so the next run
        // numbers on after them.
        ShowTable();
        throw;
    }
    if (!appended) {
        zz::ui::MessageBox(QStringLiteral("无法读取文件夹“%1”，没有生成数据。").arg(ScanFolder),
                           QStringLiteral("提示"), zz::ui::Buttons::Ok, zz::ui::Icon::Warning);
        return;
    }
    ShowTable();
    if (unusable.isEmpty())
        zz::ui::ShowMessage(QStringLiteral("自动生成完毕！"));
    else
        zz::ui::ShowMessage(QStringLiteral("自动生成完毕！\n\n以下 %1 个文件因%2而没有生成：%3")
                                .arg(unusable.size())
                                .arg(zz::fs::kUndecodableName)
                                .arg(zz::text::ShortList(unusable)));
}

void TForm1::suiButton4Click() {
    zz::ui::FileRequest request;
    request.filter = QStringLiteral("Access数据库文件(*.mdb);;FoxPro数据文件(*.dbf);;Excel(*.xls)");
    int filter = 1;
    // filter starts on the first filter. The prompter may set it to the one the user picked, and
    // SaveTargetOf reads it.
    const QString chosen = zz::ui::prompter().SaveFile(request, &filter);
    if (chosen.isEmpty())
        return;
    const SaveTarget target = SaveTargetOf(chosen, filter);
    const QFileInfo existing(target.path);
    // The question is asked only when an extension was appended, since the dialog had checked only
    // the name as typed. isSymLink also counts a dangling link, for which exists() is false.
    if (target.extensionAdded && (existing.exists() || existing.isSymLink()) &&
        zz::ui::MessageBox(QStringLiteral("“%1”已经存在，要替换它吗？").arg(target.path),
                           QStringLiteral("另存为"), zz::ui::Buttons::YesNo,
                           zz::ui::Icon::Question) != zz::ui::IdYes)
        return;
    switch (target.form) {
    case SaveForm::Access:
        // Copies the database file itself, every table included, not just the rows shown.
        SaveDatabaseCopy(zz::fs::StartDir() + kDatabase, target.path);
        break;
    case SaveForm::FoxPro:
        SaveFoxProTable(ShownRows(*ADOQuery1), target.path);
        break;
    case SaveForm::Text:
        SaveTextTable(ShownRows(*ADOQuery1), target.path);
        // Opens the folder that holds the saved text file.
        zz::shell::shell().Explore(existing.absolutePath());
        break;
    }
    // Reached only when the save raised nothing.
    zz::ui::ShowMessage(QStringLiteral("保存完毕!"));
}

void TForm1::suiButton5Click() {
    // With no rows there is nothing current to delete.
    if (ADOQuery1->IsEmpty())
        return;
    ADOQuery1->Delete();
}

void TForm1::suiButton6Click() {
    // Every row is deleted, then the query reopens so the grid shows the now empty table.
    RunQuery(QStringLiteral("delete from namegrab"), false);
    RunQuery(QStringLiteral("select * from namegrab"), true);
}

void TForm1::suiButton7Click() {
    close();
}

} // namespace namegrab
