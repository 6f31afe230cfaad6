#pragma once

#include "framework/DataModule.h"
#include "framework/DataPanel.h"
#include "framework/QueryFrm.h"
#include "framework/SettingsHolder.h"
#include "platform/datalink/DataLinkDialog.h"
#include "platform/fs/Folders.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"
#include "tests/harness/TestMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

// A database tool's window on the framework, as picrename lays it out: the panel, the four
// field lists, the hidden settings holder, the data module and the query window, with the
// start folder, the program folder and "drive C" in temporary folders.
struct Tool {
    QTemporaryDir start, program, driveC;
    std::unique_ptr<framework::TSettingsHolder> holder;
    std::unique_ptr<framework::TDM> dm;
    std::unique_ptr<TqueryFrm> query;
    std::unique_ptr<QWidget> window;
    framework::TDataPanel* panel = nullptr;
    QComboBox *cbName1, *cbName3, *cbName11, *cbName33;

    Tool() {
        zz::fs::SetStartDir(start.path());
        zz::fs::SetProgramDir(program.path());
        // Workbooks and Access files are read by the reader program of the installation.
        QFile::link(zz::test::BinDir() + "/zzreader", program.filePath("zzreader"));
        zz::fs::SetDriveCDir(driveC.path());
        Restart();
    }

    // A later start of the tool in the same folders.
    void Restart() {
        window.reset();
        query.reset();
        dm.reset();
        holder = std::make_unique<framework::TSettingsHolder>();
        dm = std::make_unique<framework::TDM>(framework::ToolFiles::For("picrename"));
        query = std::make_unique<TqueryFrm>();
        queryFrm = query.get();
        window = std::make_unique<QWidget>();
        panel = new framework::TDataPanel(QStringLiteral("产生数据集合"), window.get());
        for (QComboBox** list : {&cbName1, &cbName3, &cbName11, &cbName33}) {
            *list = new QComboBox(window.get());
            (*list)->setEditable(true);
        }
        panel->SetFieldLists(
            {{cbName1, cbName3, cbName11, cbName33}, {cbName3, cbName33}, {cbName1, cbName3}});
    }

    QString StartFile(const QString& name) const { return start.filePath(name); }
};

inline QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// An SQLite database file (the suite's ".mdb" working files are SQLite files) made by the
// statements given.
inline void MakeDatabase(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    // Even a database without tables gets its header written, as a delivered file has.
    ASSERT_EQ(sqlite3_exec(db, "pragma user_version = 1", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_close(db);
}

// Runs Debian's Python (with python3-xlwt) on a script; for workbook fixtures.
inline void RunPython(const QString& script) {
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
}

// The data link dialog "打开数据链接" showed, if it is open.
inline TDataLinkDialog* OpenLinkDialog() {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* d = dynamic_cast<TDataLinkDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Delivers the empty link template beside the program, as the build does.
inline void DeliverTemplate(Tool& tool) {
    QFile t(tool.program.filePath("mvtoolsave_picrename.udl"));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
}

// Delivers the working database of workbook imports, made by sql, beside the program.
inline void DeliverWorkbookTemplate(Tool& tool, const char* sql = "") {
    QDir(tool.program.path()).mkpath("dispPic");
    MakeDatabase(tool.program.filePath("dispPic/tempxls.mdb"), sql);
}
