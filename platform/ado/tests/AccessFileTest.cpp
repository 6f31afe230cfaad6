/*
 * Checks the Access file path end to end. A real Jet 3 sample is read through a connection and a
 * table. Copies of it with patched bytes, each in a private folder, are loaded straight into an
 * in-memory SQLite database. Damaged sources and sources that are not regular files must fail with
 * a message naming the file. EditedFile holds a sample's bytes so a test can patch them and write
 * them out, and Column reads one result column back so the loader's stored text and declared types
 * can be compared.
 */
#include "platform/ado/AccessCopy.h"
#include "platform/ado/AccessLoader.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Query.h"
#include "platform/reader/Reader.h"
#include "platform/text/Exception.h"
#include "tests/harness/NoHang.h"
#include "tests/harness/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace zz::ado {
namespace {

// The typed columns of a Jet 3 file, with the values mdb-export shows for them.
TEST(AccessFile, ReadsEveryColumnKindWithItsValue) {
    TADOConnection connection;
    connection.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                   test::DataDir() + QStringLiteral("/testV1997.mdb"));
    TADOTable table;
    table.SetConnection(&connection);
    table.SetTableName(QStringLiteral("Table1"));
    table.Open();
    // Each name is checked twice: its declared kind in the first loop, then its text on the last
    // record in the second, in the same order as the expected list.
    const std::vector<std::pair<const char*, FieldType>> kinds = {
        {"A", FieldType::String},   {"B", FieldType::String},   {"C", FieldType::Word},
        {"D", FieldType::SmallInt}, {"E", FieldType::Integer},  {"F", FieldType::Float},
        {"G", FieldType::DateTime}, {"H", FieldType::Currency}, {"I", FieldType::Boolean}};
    for (const auto& [name, kind] : kinds)
        EXPECT_EQ(table.FieldByName(QString::fromLatin1(name)).DataType(), kind) << name;
    table.Last();
    QStringList texts;
    for (const auto& [name, kind] : kinds)
        texts << table.FieldByName(QString::fromLatin1(name)).AsString();
    // The date shows as year/month/day without leading zeros, and the boolean shows as 1.
    EXPECT_EQ(texts, QStringList({"abcdefg", "hijklmnop", "2", "222", "333333333", "444.555", "1974/9/21",
                                  "3.5", "1"}));
}

// testV1997.mdb with bytes changed, in a folder of the test's own.
class EditedFile {
public:
    // path_ is built from dir_, so dir_ must stay declared before path_; members are initialised
    // in declaration order.
    EditedFile() : path_(dir_.filePath(QStringLiteral("edited.mdb"))) {
        QFile source(test::DataDir() + QStringLiteral("/testV1997.mdb"));
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        bytes_ = source.readAll();
    }
    // Offsets must lie inside the copy; the patch methods write in place and never grow it.
    void Double(qsizetype at, double value) { qToLittleEndian(value, bytes_.data() + at); }
    void U16(qsizetype at, std::uint16_t value) { qToLittleEndian(value, bytes_.data() + at); }
    void Byte(qsizetype at, char value) { bytes_[at] = value; }
    void Cut(qsizetype size) { bytes_.truncate(size); }
    // Each call writes the whole file again from the current bytes and returns the same path, so
    // later calls serve to get the path for messages.
    const QString& Write() {
        QFile file(path_);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes_);
        return path_;
    }

private:
    QTemporaryDir dir_;
    QString path_;
    QByteArray bytes_;
};

// Collects the first column of every row as UTF-8 text; stepping stops at the first result that is
// not a row, and a failed prepare is recorded with SQLite's own message.
QStringList Column(sqlite3* db, const char* sql) {
    QStringList values;
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return values;
}

// Access keeps dates as days since 1899-12-30; libmdb's text shows neither years before 1900
// nor 9999-12-31 (an ID card valid without end).
TEST(AccessFile, DatesAreTakenFromTheStoredValue) {
    EditedFile file;
    file.Double(65512, -18109.4375); // Table1, first row: 1850-06-01 10:30
    file.Double(65458, 2958465);     // second row: 9999-12-31
    // Here the loader writes into the in-memory database itself, so the stored text and the
    // column's declared type are checked apart from the table layer.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    LoadAccessFile(file.Write(), db);
    EXPECT_EQ(Column(db, "SELECT G FROM Table1"),
              QStringList({"1850-06-01 10:30:00", "9999-12-31 00:00:00"}));
    EXPECT_EQ(Column(db, "SELECT type FROM pragma_table_info('Table1') WHERE name = 'G'"),
              QStringList({"DATETIME"}));
    sqlite3_close(db);

    // Through a connection the same dates show in the table layer's own form; a date at midnight
    // drops its time, as 9999/12/31 does.
    TADOConnection connection;
    connection.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                   file.Write());
    TADOTable table;
    table.SetConnection(&connection);
    table.SetTableName(QStringLiteral("Table1"));
    table.Open();
    QStringList shown;
    for (; !table.Eof(); table.Next())
        shown << table.FieldByName(QStringLiteral("G")).AsString();
    EXPECT_EQ(shown, QStringList({"1850/6/1 10:30:00", "9999/12/31"}));

    // -1.25 is day -1 (1899-12-29) plus a quarter day counted forward, giving 06:00.
    // 45356.999999999 lies a fraction of a second before midnight and comes out as the next day,
    // so the time is rounded rather than cut.
    const std::pair<double, const char*> values[] = {
        {0, "1899-12-30 00:00:00"},
        {-1.25, "1899-12-29 06:00:00"}, // before day 0 the fraction still counts forward
        {-0.5, "1899-12-30 12:00:00"},
        {45356.999999999, "2024-03-06 00:00:00"},
        {2958465.99998, "9999-12-31 23:59:58"},
        {-657434, "0100-01-01 00:00:00"},
    };
    for (const auto& [value, text] : values)
        EXPECT_EQ(AccessDateTime(value).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QLatin1String(text))
            << value;
    // One day past 9999-12-31, one day before 0100-01-01, and NaN each give an invalid date time
    // rather than a wrapped one.
    for (const double outside : {2958466.0, -657435.0, std::nan("")})
        EXPECT_FALSE(AccessDateTime(outside).isValid()) << outside;
}

// A damaged file that crashed libmdb's caller or hung libmdb itself gives an error naming the
// file, and the tool goes on.
TEST(AccessFile, DamagedFilesAreClearErrors) {
    EditedFile lyingCount;
    lyingCount.U16(29 * 2048 + 25, 0x7FFF); // Table1 claims 32767 columns
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // The loader must throw, and the message must name both the file and the table; reaching the
    // next line means the damaged table was read.
    try {
        LoadAccessFile(lyingCount.Write(), db);
        ADD_FAILURE() << "read a table whose columns are missing";
    } catch (const Exception& error) {
        EXPECT_TRUE(error.message().contains(lyingCount.Write())) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("表“Table1”无法读取")))
            << error.message().toStdString();
    }
    sqlite3_close(db);

    // One byte in the catalogue's data makes libmdb loop for ever while it lists the tables.
    EditedFile loop;
    loop.Byte(0x17974, 44);
    // Keeps the reader's default limits for the file's kind and size but lowers the time to one
    // second, which the message must then quote.
    const auto oneSecond = [](reader::Kind kind, qint64 size) {
        reader::Limits limits = reader::DefaultLimits(kind, size);
        limits.time = std::chrono::seconds(1);
        return limits;
    };
    try {
        reader::Read(reader::Kind::Access, loop.Write(), reader::ReaderProgram(), oneSecond);
        ADD_FAILURE() << "read a file that hangs libmdb";
    } catch (const Exception& error) {
        EXPECT_TRUE(error.message().contains(loop.Write())) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("在 1 秒内没有完成")))
            << error.message().toStdString();
    }

    // A file cut to 40000 bytes may fail when the connection opens or only when the table opens;
    // either way the message must name the file, and no exception at all also passes.
    EditedFile cut;
    cut.Cut(40000);
    TADOConnection connection;
    connection.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                   cut.Write());
    try {
        connection.Open();
        TADOTable table;
        table.SetConnection(&connection);
        table.SetTableName(QStringLiteral("Table1"));
        table.Open();
    } catch (const Exception& error) {
        EXPECT_TRUE(error.message().contains(cut.Write())) << error.message().toStdString();
    }
}

// A FIFO or a folder under a database's name is refused at once, naming it, with or without
// the workbook properties; reading it could block the tool.
TEST(JetConnection, RefusesWhatIsNoRegularFileAtOnce) {
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("x.mdb"));
    // Opening a FIFO for reading with no writer blocks, which is what the connection must avoid.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString directory = folder.filePath(QStringLiteral("y.mdb"));
    ASSERT_TRUE(QDir().mkdir(directory));
    // Both paths are tried as a plain database and as a workbook, four cases in all.
    for (const QString& path : {fifo, directory}) {
        for (const QString& extra : {QString(), QStringLiteral(";Extended Properties=Excel 8.0")}) {
            zz::test::ReturnsWithoutBlocking(
                [&] {
                    TADOConnection connection;
                    connection.SetConnectionString(
                        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + extra);
                    try {
                        connection.Open();
                        ADD_FAILURE() << "opened " << path.toStdString();
                    } catch (const Exception& error) {
                        EXPECT_TRUE(error.message().contains(path)) << error.message().toStdString();
                        EXPECT_TRUE(error.message().contains(QStringLiteral("不是普通文件")))
                            << error.message().toStdString();
                    }
                },
                [&] { close(open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK)); });
        }
    }
}

} // namespace
} // namespace zz::ado
