#pragma once

#include "framework/DirFrm.h"
#include "framework/QueryFrm.h"
#include "platform/dbf/DbfTable.h"
#include "platform/fs/Folders.h"
#include "tests/harness/Files.h"
#include "tests/harness/TestMain.h"
#include "tools/printsheet/DM.h"
#include "tools/printsheet/IniMemoFrm.h"
#include "tools/printsheet/MainFrm.h"
#include "tools/printsheet/NoFoundPicFrm.h"
#include "tools/printsheet/SetParamFrm.h"
#include "tools/printsheet/StatFrm.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace printsheet::test {

// A photo file made with Qt: a BMP when the name ends in ".bmp" (any letter case), else a JPEG.
inline void PutPhoto(const QString& path, int w = 30, int h = 40, QRgb colour = qRgb(200, 40, 40)) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    const char* format = path.endsWith(".bmp", Qt::CaseInsensitive) ? "BMP" : "JPG";
    ASSERT_TRUE(image.save(path, format)) << path.toStdString();
}

// Rows of a people table: name, number, department.
struct Person {
    QString xm, bh, dept;
};

// A table people(xm, bh, dept) in an SQLite file, as the suite's own .mdb files are.
inline void MakeSqlite(const QString& path, const std::vector<Person>& people) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "create table people(xm text, bh text, dept text)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "insert into people values(?, ?, ?)", -1, &insert, nullptr);
    for (const Person& p : people) {
        int column = 1;
        for (const QString& value : {p.xm, p.bh, p.dept}) {
            const QByteArray text = value.toUtf8();
            sqlite3_bind_text(insert, column++, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

// The same table as a Visual FoxPro free table.
inline void MakeFoxPro(const QString& path, const std::vector<Person>& people) {
    std::vector<std::vector<QVariant>> rows;
    for (const Person& p : people)
        rows.push_back({p.xm, p.bh, p.dept});
    zz::dbf::CreateTable(path, zz::dbf::Flavor::FoxPro,
                         {{"XM", 'C', 20, 0}, {"BH", 'C', 10, 0}, {"DEPT", 'C', 20, 0}}, rows);
}

// The rows of morvesta in the start folder's not-found database, read with SQLite itself.
inline QStringList Morvesta(const QString& folder) {
    QStringList names;
    sqlite3* db = nullptr;
    sqlite3_open_v2((folder + "/morvesta_layt.mdb").toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "select notfound from morvesta order by rowid", -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
    sqlite3_finalize(select);
    sqlite3_close(db);
    return names;
}

// The summary window's text after a database-mode run; one that had people and placed none of
// them is not called complete.
inline QString Summary(int planned, int taken, int missing) {
    return QStringLiteral("%1\r\n计划取出相片 %2 张\r\n实际取出相片 %3 张,\r\n还有 %4 张未找到相应的相片！")
        .arg(planned > 0 && taken == 0 ? QStringLiteral("没有相片放入版面!")
                                       : QStringLiteral("照片处理完成!"))
        .arg(planned)
        .arg(taken)
        .arg(missing);
}

// A layout that passes the run's checks: 2 x 2 slots of 25 x 30 with captions on a 70 x 95
// sheet at 100 dpi, one copy of each photo, JPEG photos and sheets.
inline setting SmallLayout(const QString& src, const QString& dest) {
    setting s;
    s.srcPath = src + "/";
    s.destPath = dest + "/";
    s.srcExt = "JPG";
    s.destExt = "JPG";
    s.quality = 90;
    s.sizeIndex = 3;
    s.dpi = 100;
    s.photoWidth = 25;
    s.photoHeight = 30;
    s.rowArrange = s.textEachPhoto = 1;
    s.autoLrSpacing = s.autoTbSpacing = 1;
    s.drawLines = 1;
    s.rows = s.cols = 2;
    s.copies = 1;
    s.pageWidth = 70;
    s.pageHeight = 95;
    s.lrMargin = 5;
    s.tbMargin = 5;
    s.lrSpacing = 10;
    s.tbSpacing = 11;
    s.textHeight = 7;
    return s;
}

// printsheet's forms in their start-up order, in folders of their own: the start folder
// (with the delivered not-found database and size file), a photo folder and a sheet folder.
// adjust may change the setting file written before the forms are made; a null setting
// function writes none.
struct Printsheet {
    QTemporaryDir start, driveC, src, dest;
    setting layout;
    std::unique_ptr<TMainFrm> main;
    std::unique_ptr<TStatFrm> stat;
    std::unique_ptr<TdirFrm> dir;
    std::unique_ptr<TqueryFrm> query;
    std::unique_ptr<TIniMemoFrm> iniMemo;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TSetParamFrm> setParam;
    std::unique_ptr<TNoFoundPicFrm> noFound;

    explicit Printsheet(const std::function<void(setting&)>& adjust = [](setting&) {}) {
        zz::fs::SetStartDir(start.path());
        zz::fs::SetProgramDir(zz::test::BinDir());
        zz::fs::SetDriveCDir(driveC.path());
        for (const char* file : {"morvesta_layt.mdb", "printsheet_picsizedef.ini"})
            EXPECT_TRUE(QFile::copy(zz::test::BinDir() + "/" + file, start.filePath(file)));
        layout = SmallLayout(src.path(), dest.path());
        if (adjust) {
            adjust(layout);
            EXPECT_EQ(WriteSetting(layout), 0);
        }
        main = std::make_unique<TMainFrm>();
        stat = std::make_unique<TStatFrm>();
        dir = std::make_unique<TdirFrm>();
        dirFrm = dir.get();
        query = std::make_unique<TqueryFrm>();
        queryFrm = query.get();
        iniMemo = std::make_unique<TIniMemoFrm>();
        dm = std::make_unique<TDM>();
        setParam = std::make_unique<TSetParamFrm>();
        noFound = std::make_unique<TNoFoundPicFrm>();
    }

    void Open(const QString& file) {
        zz::test::Fake().paths.push_back(file);
        main->panel->suiButton4Click();
    }
    // Database mode on the first table of an SQLite file of people, photos named by xm,
    // captions from xm and dept.
    void OpenPeople(const std::vector<Person>& people) {
        const QString db = start.filePath("people.mdb");
        MakeSqlite(db, people);
        Open(db);
        UseNames("xm");
    }
    void UseNames(const QString& prefix, const QString& connector = QString(),
                  const QString& suffix = QString()) {
        main->FromDB->setChecked(true);
        main->cbName1->setEditText(prefix);
        main->cbName2->setEditText(connector);
        main->cbName3->setEditText(suffix);
        main->TipText1->setEditText("xm");
        main->TipText2->setEditText("dept");
    }
    // A photo in the fixture's source folder, which the setting file names unless a test changed
    // it (to a blank, say: the photo must not land in the working folder then).
    void Photo(const QString& name, int w = 30, int h = 40) { PutPhoto(src.filePath(name), w, h); }
    QStringList Sheets() const { return Listing(dest.path()); }
    static QStringList Listing(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    }
};

} // namespace printsheet::test
