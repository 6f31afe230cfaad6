#pragma once

#include "platform/fs/Folders.h"
#include "tests/harness/TestMain.h"
#include "tools/namegrab/Form1.h"
#include "tools/namegrab/Form2.h"
#include "tools/namegrab/Form3.h"

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace namegrab::test {

// Rows of an SQLite file read with SQLite's own API, each the row's values as text ("" for
// NULL), joined by "|".
inline QStringList SqliteRows(const QString& db, const char* sql) {
    sqlite3* handle = nullptr;
    QStringList rows;
    if (sqlite3_open_v2(QFile::encodeName(db).constData(), &handle, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << db.toStdString();
        sqlite3_close(handle);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK)
        ADD_FAILURE() << sqlite3_errmsg(handle);
    while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
        QStringList values;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
            values << (text != nullptr ? QString::fromUtf8(text) : QString());
        }
        rows << values.join(u'|');
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return rows;
}

// Runs one statement on an SQLite file, as another program would.
inline void SqliteExec(const QString& db, const char* sql) {
    sqlite3* handle = nullptr;
    sqlite3_open(QFile::encodeName(db).constData(), &handle);
    char* error = nullptr;
    if (sqlite3_exec(handle, sql, nullptr, nullptr, &error) != SQLITE_OK)
        ADD_FAILURE() << error;
    sqlite3_free(error);
    sqlite3_close(handle);
}

// The tool's three forms in their start-up order, started in a temporary folder that holds a
// copy of the delivered working database.
struct Namegrab {
    QTemporaryDir start;
    QString db;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TForm3> form3;

    Namegrab() {
        db = start.filePath("namegrab.mdb");
        EXPECT_TRUE(QFile::copy(zz::test::BinDir() + "/namegrab.mdb", db));
        zz::fs::SetStartDir(start.path());
        form1 = std::make_unique<TForm1>();
        form2 = std::make_unique<TForm2>();
        form3 = std::make_unique<TForm3>();
    }

    // "参数设置": the folder typed, the type picked from the list (index >= 0) or typed.
    void SetParameters(const QString& folder, int index, const QString& typed = QString()) {
        zz::test::Fake().modals.push_back([=, this](QDialog&) {
            form2->suiEdit1->setText(folder);
            if (index >= 0)
                form2->suiComboBox1->setCurrentIndex(index);
            else
                form2->suiComboBox1->setEditText(typed);
            form2->suiButton2Click();
            return 1;
        });
        form1->suiButton1Click();
    }

    // no|name1|name2 of every row of the working table, in table order.
    QStringList Rows() const {
        return SqliteRows(db, "select no, name1, name2 from namegrab order by rowid");
    }
};

} // namespace namegrab::test
