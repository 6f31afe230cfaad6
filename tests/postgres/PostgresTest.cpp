// The data layer against a PostgreSQL server the test starts, reached through both ODBC forms
// (a registered driver named in the string, a data source): what is stored comes back, an
// edit reaches the server as psql reads it, and the photo fetch writes the stored photos.

#include "extlib/imgbridge/Binding.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Query.h"
#include "platform/ado/tests/Fixtures.h"
#include "platform/fs/Folders.h"
#include "tests/harness/PgServer.h"
#include "tests/harness/TestMain.h"
#include "tools/picfetch/FetchRun.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using zz::ado::TADOConnection;
using zz::ado::TADOQuery;
using zz::test::PgServer;

// Gives lowercase hex text, the same form psql's encode(photo, 'hex') prints, so one helper both
// builds the '\x…' bytea literals below and forms the expected psql output.
QString Hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex());
}

// Encodes an image of the given size, filled with one colour, in the format Qt's writer names
// ("BMP", "JPG"). The fetch test later decodes the written files and checks only their sizes, so
// the colour does not matter.
QByteArray Picture(int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(qRgb(30, 160, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The parameter chooses the ODBC form: true builds the connection string naming a registered
// driver, false names a data source (see Form below). Every test expects the people database to
// hold PeopleRows when it starts, since it reads those rows or edits them.
class Postgres : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!zz::ado::test::MakePgDatabase())
            GTEST_SKIP() << "PostgreSQL's server is not installed";
        server_ = PgServer::Shared();
        // The test's temporary folder goes into the connection string along with the form, so each
        // test has its own folder_.
        connection_.SetConnectionString(zz::ado::test::PgConnectionString(folder_.path(), GetParam()));
        query_.SetConnection(&connection_);
    }

    // Close comes first so an already open query can take new SQL. The statement then becomes the
    // query's only line.
    void Open(const QString& sql) {
        query_.Close();
        query_.SQL().Clear();
        query_.SQL().Add(sql);
        query_.Open();
    }

    QTemporaryDir folder_;
    PgServer* server_ = nullptr;
    TADOConnection connection_;
    TADOQuery query_;
};

// Trace of the expected psql output: row 2 gets a new name and photo, row 9 is appended with no
// photo or age, and row 1 is deleted. That leaves ids 2, 3 and 9. Empty fields are NULLs, so
// "9|新人||" has neither photo nor age. Row 3 is untouched and keeps PeopleRows()[2]'s photo.
TEST_P(Postgres, ReadsRowsAndPhotosAsStoredAndEditsReachTheServer) {
    Open(QStringLiteral("select * from people order by id"));
    ASSERT_EQ(query_.RecordCount(), int(zz::ado::test::PeopleRows().size()));
    for (const zz::ado::test::ExpectedRow& row : zz::ado::test::PeopleRows()) {
        // The rows are found by id rather than read in cursor order. ASSERT stops the test here,
        // because otherwise the field reads would come from the wrong row.
        ASSERT_TRUE(query_.Locate(QStringLiteral("id"), QVariant(row.id)));
        EXPECT_EQ(query_.FieldByName(QStringLiteral("name")).AsString(), row.name);
        EXPECT_EQ(query_.FieldByName(QStringLiteral("photo")).AsBytes(), row.photo);
    }

    // A photo different from the stored one, so the hex compared below shows the update's bytes
    // reached the server.
    const QByteArray photo = zz::ado::test::SamplePhoto(5, 70000);
    ASSERT_TRUE(query_.Locate(QStringLiteral("id"), QVariant(qint64(2))));
    query_.Edit();
    query_.FieldByName(QStringLiteral("name")).SetAsString(QStringLiteral("王五"));
    query_.FieldByName(QStringLiteral("photo")).SetAsBytes(photo);
    // The edit is posted before Append, so both changes reach the server as separate operations.
    query_.Post();
    query_.Append();
    query_.FieldByName(QStringLiteral("id")).SetAsInteger(9);
    query_.FieldByName(QStringLiteral("name")).SetAsString(QStringLiteral("新人"));
    query_.Post();
    ASSERT_TRUE(query_.Locate(QStringLiteral("id"), QVariant(qint64(1))));
    query_.Delete();

    // The check goes through psql rather than the data layer, so it shows what the server actually
    // stores.
    EXPECT_EQ(
        server_->Psql(QStringLiteral("people"),
                      QStringLiteral("SELECT id, name, encode(photo, 'hex'), age FROM people ORDER BY id")),
        QStringLiteral("2|王五|%1|\n3|Li|%2|33\n9|新人||")
            .arg(Hex(photo), Hex(zz::ado::test::PeopleRows()[2].photo)));
}

// A table without a primary key is found again by its other columns: a NULL among them still
// finds its row, for its photo and for an edit.
TEST_P(Postgres, RowsWithoutAKeyAreFoundAgainWithNullsInThem) {
    // Row 'a' has class NULL, so finding it again by all its columns must treat that NULL as a
    // match. Both the photo read and the rename depend on it.
    const QByteArray photo = zz::ado::test::SamplePhoto(3, 5000);
    server_->Psql(QStringLiteral("people"),
                  QStringLiteral("CREATE TABLE loose (name VARCHAR(20), class VARCHAR(10), photo BYTEA);"
                                 "INSERT INTO loose VALUES ('a', NULL, '\\x%1'), ('b', 'c', NULL)")
                      .arg(Hex(photo)));
    Open(QStringLiteral("select * from loose order by name"));
    ASSERT_TRUE(query_.Locate(QStringLiteral("name"), QStringLiteral("a")));
    EXPECT_EQ(query_.FieldByName(QStringLiteral("photo")).AsBytes(), photo);
    query_.Edit();
    query_.FieldByName(QStringLiteral("name")).SetAsString(QStringLiteral("甲"));
    query_.Post();
    // ORDER BY class puts 'c' first, since PostgreSQL sorts NULLs last by default. A length of
    // 5000 shows the renamed row kept its photo.
    EXPECT_EQ(server_->Psql(QStringLiteral("people"),
                            QStringLiteral("SELECT name, class, length(photo) FROM loose ORDER BY class")),
              QStringLiteral("b|c|\n甲||5000"));
}

// Three rows, one of them with a NULL photo. Only two files may appear, each named after the name
// column with the extension of the format its bytes hold. The decoded sizes show the bytes were
// written whole.
TEST_P(Postgres, FetchesEveryStoredPhotoIntoAFile) {
    const QByteArray bmp = Picture(24, 32, "BMP");
    const QByteArray jpeg = Picture(40, 30, "JPG");
    server_->Psql(QStringLiteral("people"),
                  QStringLiteral(
                      "CREATE TABLE photos (name VARCHAR(20), photo BYTEA);"
                      "INSERT INTO photos VALUES ('bmp-one', '\\x%1'), ('jpeg-one', '\\x%2'), ('none', NULL)")
                      .arg(Hex(bmp), Hex(jpeg)));
    // The program folder is set to the build's bin folder before the bridge is built.
    zz::fs::SetProgramDir(zz::test::BinDir());
    const imgbridge::Binding bridge({imgbridge::Entry::Mix2});
    Open(QStringLiteral("select * from photos"));
    const QString out = folder_.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));

    // The column holding the file name, the column holding the photo, and the folder to write
    // into.
    const picfetch::FetchResult result = picfetch::FetchPhotoFiles(query_, {"name", "photo", out}, bridge);

    EXPECT_EQ(result.written, 2);
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList({"bmp-one.bmp", "jpeg-one.jpg"}));
    EXPECT_EQ(QImage(out + QStringLiteral("/bmp-one.bmp")).size(), QSize(24, 32));
    EXPECT_EQ(QImage(out + QStringLiteral("/jpeg-one.jpg")).size(), QSize(40, 30));
}

// Suffixes the instance names with the ODBC form, e.g.
// Odbc/Postgres.FetchesEveryStoredPhotoIntoAFile/Driver.
std::string Form(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Driver" : "DataSource";
}

INSTANTIATE_TEST_SUITE_P(Odbc, Postgres, ::testing::Bool(), Form);

} // namespace
