/*
 * Checks the not-found report and the summary window that opens it. The first test builds a
 * morvesta table in a temporary SQLite file and points the report's connection at it. It then
 * presses the summary's details button while a queued fake modal handler captures what the preview
 * would show. Deleting the rows and reopening the query covers a run with nothing missing. The
 * second test checks the summary window's fixed design and that its first button accepts the
 * dialog.
 */
#include "framework/DataModule.h"
#include "tests/harness/TestMain.h"
#include "tools/printsheet/NoFoundPicFrm.h"
#include "tools/printsheet/StatFrm.h"

#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {
// Runs one or more semicolon-separated statements on the SQLite file, creating the file if it is
// absent; an ASSERT failure here returns from this helper only, not from the calling test.
void Exec(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}
} // namespace

TEST(NotFoundReport, TheDetailsButtonPreviewsTheRowsOfMorvesta) {
    QTemporaryDir dir;
    const QString db = dir.filePath("morvesta_layt.mdb");
    Exec(db, "create table morvesta(notfound varchar(255));"
             "insert into morvesta values('张三.jpg'); insert into morvesta values('li.jpg');");
    TNoFoundPicFrm report;
    TStatFrm stat;
    report.ADOConnection1->SetConnectionString(framework::JetConnectionString(db));
    zz::report::BandReport shown;
    // Queued before the click: the handler runs when the preview dialog is shown modally, and
    // captures the report's bands at that moment instead of showing anything.
    zz::test::Fake().modals.push_back([&](QDialog& d) {
        EXPECT_NE(dynamic_cast<QPrintPreviewDialog*>(&d), nullptr);
        shown = report.QuickRep1();
        return 0;
    });
    stat.suiButton2Click();
    EXPECT_EQ(shown.title, QStringLiteral("未找到相片信息"));
    EXPECT_EQ(shown.rows, QStringList({QStringLiteral("张三.jpg"), "li.jpg"}));

    // A run where every photo was found: the report has the title and no rows.
    Exec(db, "delete from morvesta;");
    // Closing and reopening re-runs the query, so the report reads the table as it is after the
    // delete.
    report.ADOQuery1->Close();
    report.ADOQuery1->Open();
    EXPECT_TRUE(report.QuickRep1().rows.isEmpty());
}

TEST(NotFoundReport, TheSummaryWindowKeepsItsDesign) {
    TStatFrm stat;
    EXPECT_EQ(stat.windowTitle(), QStringLiteral("提示信息"));
    EXPECT_EQ(stat.size(), QSize(362, 285));
    EXPECT_EQ(stat.suiButton2->text(), QStringLiteral("查看详细信息"));
    stat.suiButton1Click();
    EXPECT_EQ(stat.result(), QDialog::Accepted);
}
