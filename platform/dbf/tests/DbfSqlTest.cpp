/*
 * Checks the SQLite module that AttachFolder sets up. Each .dbf in a folder becomes a table,
 * values come back with the expected SQL types, and statements change the file at once. Bad
 * values, damaged files or unusable names give errors without hiding the folder's other tables.
 * Each test creates tables with CreateTable in a fresh temporary folder, attaches it to an
 * in-memory database and queries through run. Results are also checked against the file itself,
 * through Table and through ReadWithPython.
 */
#include "platform/dbf/DbfSql.h"
#include "platform/dbf/DbfTable.h"
#include "platform/dbf/tests/PythonDbf.h"
#include "platform/text/Exception.h"
#include "tests/harness/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace zz::dbf {
namespace {

using test::ReadWithPython;

// A connection to an in-memory database with the module registered.
class DbfSqlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        // The folder name holds both a single and a double quote, so any SQL or path text built
        // from it has to quote both.
        folder = dir.filePath("data'\"dir");
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    void TearDown() override { sqlite3_close(db); }

    QString pathOf(const QString& name) const { return QDir(folder).filePath(name); }

    // Runs sql with the values bound to its "?" and returns the rows, each value as text
    // ("NULL" for NULL, "x'..'" for blobs); a failing statement gives {{"ERROR: message"}}.
    std::vector<QStringList> run(const QString& sql, const std::vector<QVariant>& values = {}) {
        sqlite3_stmt* statement = nullptr;
        std::vector<QStringList> rows;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
            return {{"ERROR: " + QString::fromUtf8(sqlite3_errmsg(db))}};
        // SQLite parameters count from 1. Blobs and integers are bound as such, everything else as
        // UTF-8 text; SQLITE_TRANSIENT makes SQLite copy the temporary buffers before they are
        // freed.
        for (int i = 0; i < static_cast<int>(values.size()); ++i) {
            const QVariant& v = values[static_cast<std::size_t>(i)];
            if (v.typeId() == QMetaType::QByteArray) {
                const QByteArray bytes = v.toByteArray();
                sqlite3_bind_blob(statement, i + 1, bytes.constData(), static_cast<int>(bytes.size()),
                                  SQLITE_TRANSIENT);
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(statement, i + 1, v.toLongLong());
            } else {
                sqlite3_bind_text(statement, i + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
            }
        }
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                // Each column becomes a string according to its storage class, so the tests
                // compare SQL types as well as values.
                switch (sqlite3_column_type(statement, c)) {
                case SQLITE_NULL:
                    row << "NULL";
                    break;
                case SQLITE_BLOB:
                    row << "x'" +
                               QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, c)),
                                          sqlite3_column_bytes(statement, c))
                                   .toHex() +
                               "'";
                    break;
                default:
                    row << QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(statement, c)));
                }
            }
            rows.push_back(row);
        }
        // An error while stepping replaces any rows already collected.
        if (rc != SQLITE_DONE)
            rows = {{"ERROR: " + QString::fromUtf8(sqlite3_errmsg(db))}};
        sqlite3_finalize(statement);
        return rows;
    }

    QTemporaryDir dir;
    QString folder;
    sqlite3* db = nullptr;
};

using Rows = std::vector<QStringList>;

TEST_F(DbfSqlTest, FolderTablesAreListedAndQueried) {
    CreateTable(pathOf("namegrab.dbf"), Flavor::FoxPro,
                {{"no", 'N', 10, 0}, {"name1", 'C', 100, 0}, {"name2", 'C', 100, 0}, {"c1", 'C', 50, 0}},
                {{1, QString("a"), QString("a.jpg")}, {2, QString("张三"), QString("张三.jpg")}});
    // The extension is upper-case and the name mixed-case; the table is listed as Photos.
    CreateTable(pathOf("Photos.DBF"), Flavor::FoxPro,
                {{"ID", 'C', 18, 0},
                 {"PRICE", 'N', 8, 2},
                 {"OK", 'L', 0, 0},
                 {"DAY", 'D', 0, 0},
                 {"PIC", 'W', 0, 0},
                 {"NOTE", 'M', 0, 0},
                 {"WHEN", 'T', 0, 0},
                 {"CASH", 'Y', 0, 0}},
                {{QString("110101199001011234"), 1.5, true, QString("2020-02-29"),
                  QByteArray("\x42\x4D\x00", 3), QString("备注"), QString("2020-02-29 23:59:58"), 2.25}});
    CreateTable(pathOf("empty.dbf"), Flavor::DBase4, {{"A", 'C', 1, 0}});
    QFile(pathOf("readme.txt")).open(QIODevice::WriteOnly);

    const FolderTables tables = AttachFolder(db, folder);
    // Extensions are dropped and readme.txt is not listed, while the table with no records still
    // is.
    EXPECT_EQ(tables.names, QStringList({"empty", "namegrab", "Photos"}));
    EXPECT_TRUE(tables.unusable.isEmpty());
    EXPECT_EQ(run("select * from namegrab where name1 = ?", {QString("张三")}),
              Rows({{"2", "张三", "张三.jpg", ""}}));
    // The table name is matched regardless of case, and the bound integer is compared as a number.
    EXPECT_EQ(run("select count(*) from NAMEGRAB where no > ?", {0}), Rows({{"2"}}));
    // C, D and M fields come back as text, N with decimals and Y as real, L as integer and the W
    // picture as a blob.
    EXPECT_EQ(
        run("select rowid, typeof(ID), typeof(PRICE), typeof(OK), typeof(DAY), typeof(PIC), typeof(NOTE), "
            "typeof(CASH) from photos"),
        Rows({{"1", "text", "real", "integer", "text", "blob", "text", "real"}}));
    // WHEN is quoted because it is an SQL keyword; the 18-digit ID survives intact.
    EXPECT_EQ(run("select ID, PRICE, OK, DAY, PIC, NOTE, \"WHEN\", CASH from photos where ID = ?",
                  {QString("110101199001011234")}),
              Rows({{"110101199001011234", "1.5", "1", "2020-02-29", "x'424d00'", "备注",
                     "2020-02-29 23:59:58", "2.25"}}));
    EXPECT_EQ(run("select * from empty"), Rows());
    EXPECT_EQ(run("select name from pragma_table_info('namegrab')"),
              Rows({{"no"}, {"name1"}, {"name2"}, {"c1"}}));
}

// The statements of the tools: edit and post of a text and a blob column, append, delete,
// each read back by python3-dbf from the file.
TEST_F(DbfSqlTest, ChangesGoToTheFileAtOnce) {
    const QString path = pathOf("people.dbf");
    // Row a has a memo to keep and no photo; row b has neither.
    CreateTable(path, Flavor::FoxPro, {{"NAME", 'C', 20, 0}, {"PHOTO", 'G', 0, 0}, {"NOTE", 'M', 0, 0}},
                {{QString("a"), QVariant(), QString("keep me")}, {QString("b"), QVariant(), QString()}});
    AttachFolder(db, folder);
    // The photo bytes follow i * 7 wrapped to a byte, so a misplaced block in the memo file shows
    // up as a mismatch.
    QByteArray photo(30000, '\0');
    for (int i = 0; i < photo.size(); ++i)
        photo[i] = static_cast<char>(i * 7);

    // The name holds a quote and Chinese text, passed as a bound parameter.
    EXPECT_EQ(run("update people set PHOTO = ?, NAME = ? where rowid = ?", {photo, QString("甲's"), 1}),
              Rows());
    EXPECT_EQ(run("insert into people (NAME, NOTE) values (?, ?)", {QString("c"), QString("新")}), Rows());
    EXPECT_EQ(run("delete from people where NAME = ?", {QString("b")}), Rows());

    // After the delete, rowid 2 is gone from SQL and the appended row is rowid 3: rowids stay
    // record numbers until a pack.
    EXPECT_EQ(run("select rowid, NAME, length(PHOTO), NOTE from people"),
              Rows({{"1", "甲's", "30000", "keep me"}, {"3", "c", "NULL", "新"}}));
    Table table(path, Table::Mode::ReadOnly);
    // Row 0, column 1 is PHOTO, read back from the memo file by Table itself.
    EXPECT_EQ(table.value(0, 1).toByteArray(), photo);
    const QJsonObject seen = ReadWithPython(path);
    const QJsonArray rows = seen["rows"].toArray();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toObject()["values"].toArray()[0], QJsonValue("甲's"));
    EXPECT_EQ(rows[0].toObject()["values"].toArray()[1],
              QJsonValue("hex:" + QString::fromLatin1(photo.toHex())));
    EXPECT_EQ(rows[0].toObject()["values"].toArray()[2], QJsonValue("keep me"));
    // The deleted record is still in the file, marked as deleted.
    EXPECT_TRUE(rows[1].toObject()["deleted"].toBool());
    // The row with no photo shows an empty hex value.
    EXPECT_EQ(rows[2].toObject()["values"].toArray(), QJsonArray({"c", "hex:", "新"}));

    // Pack outside SQL: the next statement sees the packed file.
    Pack(path);
    // After the pack, the rows are numbered from 1 again.
    EXPECT_EQ(run("select rowid, NAME from people"), Rows({{"1", "甲's"}, {"2", "c"}}));
    // Deleting every row and packing empties the table, as "delete from" and "pack" do.
    EXPECT_EQ(run("delete from people"), Rows());
    Pack(path);
    EXPECT_EQ(run("select count(*) from people"), Rows({{"0"}}));
    EXPECT_EQ(Table(path, Table::Mode::ReadOnly).recordCount(), 0u);
}

TEST_F(DbfSqlTest, BadValuesAndBadFilesAreErrors) {
    CreateTable(pathOf("t.dbf"), Flavor::FoxPro, {{"NAME", 'C', 4, 0}, {"N", 'N', 3, 0}},
                {{QString("a"), 1}});
    AttachFolder(db, folder);
    // The exact message: eight bytes do not fit the four-byte NAME field.
    EXPECT_EQ(run("update t set NAME = ?", {QString("too long")}).front().front(),
              QStringLiteral("ERROR: 字段“NAME”：文字长 8 字节，字段只能存 4 字节。"));
    // Five digits do not fit the three-character N field.
    EXPECT_TRUE(run("insert into t (N) values (?)", {12345})
                    .front()
                    .front()
                    .startsWith(QStringLiteral("ERROR: 字段“N”：")));
    // rowid cannot be set, and the failed statements leave the row as it was.
    EXPECT_TRUE(run("update t set rowid = 5").front().front().startsWith("ERROR:"));
    EXPECT_EQ(run("select * from t"), Rows({{"a", "1"}}));

    // A table that turns corrupt under a connection: the statement fails, nothing crashes.
    QFile file(pathOf("t.dbf"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The file is cut to 40 bytes while the folder is still attached.
    file.resize(40);
    file.close();
    EXPECT_TRUE(run("select * from t").front().front().contains(QStringLiteral("表“t.dbf”已损坏")));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &other), SQLITE_OK);
    // Attaching a folder that does not exist throws rather than giving an empty list.
    EXPECT_THROW(AttachFolder(other, dir.filePath("missing")), Exception);
    sqlite3_close(other);
}

// A damaged table, one whose name the SQL engine keeps for itself, or one whose file name is not
// UTF-8 (张三 in GB18030) is left out with the reason, naming it; the folder's other tables are
// there, and the one genuinely named with replacement characters is itself.
TEST_F(DbfSqlTest, OneUnusableTableLeavesTheOthersUsable) {
    // Three identical tables: people is damaged below, and sqlite_x has a name the SQL engine
    // keeps for itself.
    for (const char* name : {"people.dbf", "sqlite_x.dbf", "zeta.dbf"})
        CreateTable(pathOf(name), Flavor::FoxPro, {{"N", 'N', 3, 0}}, {{7}});
    QFile damaged(pathOf("people.dbf"));
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    damaged.resize(40);
    damaged.close();
    // A real file named with two replacement characters, which must stay usable.
    const QString replaced = QStringLiteral("\uFFFD\uFFFD");
    CreateTable(pathOf(replaced + ".dbf"), Flavor::FoxPro, {{"N", 'N', 3, 0}}, {{9}});
    // A copy of zeta.dbf under a name whose bytes are not UTF-8.
    zz::test::WriteBytesNamed(folder, "\xD5\xC5\xC8\xFD.dbf", zz::test::ReadBytes(pathOf("zeta.dbf")));

    const FolderTables tables = AttachFolder(db, folder);
    // Unusable tables are still listed by name, alongside the usable ones.
    EXPECT_EQ(tables.names, QStringList({"people", "sqlite_x", "zeta", replaced, QStringLiteral("张三")}));
    EXPECT_EQ(tables.unusable.keys(), QStringList({"people", "sqlite_x", QStringLiteral("张三")}));
    EXPECT_EQ(tables.unusable.value(QStringLiteral("张三")),
              QStringLiteral("无法打开表“张三”：文件名的编码无法识别，请把文件改名后再打开。"));
    EXPECT_EQ(run("select N from \"" + replaced + "\""), Rows({{"9"}}));
    zz::test::RemoveNamed(folder, "\xD5\xC5\xC8\xFD.dbf");
    // Every reason names its own table in the quoted table form.
    for (auto it = tables.unusable.begin(); it != tables.unusable.end(); ++it)
        EXPECT_TRUE(it.value().contains(QStringLiteral("表“%1”").arg(it.key()))) << it.value().toStdString();
    // zeta still answers after the other tables failed.
    EXPECT_EQ(run("select N from zeta"), Rows({{"7"}}));
}

} // namespace
} // namespace zz::dbf
