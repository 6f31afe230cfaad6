#include "Picload.h"

#include "platform/dbf/DbfTable.h"
#include "tests/harness/Isql.h"

#include <functional>

namespace {

// Each kind of data file the import tool opens, with the records a001, B002 and c003 in a table
// people(id, photo, path): photo binary, path text, both empty.
struct Kind {
    const char* label;
    std::function<QString(const QString& folder)> make; // the file to choose
    QString table;                                      // picked from the list ("" : opened first)
};

QString MakeSqlite(const QString& folder) {
    const QString path = folder + "/people.mdb";
    MakeDatabase(path, "create table people(id text, photo blob, path text);"
                       "insert into people(id) values('a001'), ('B002'), ('c003');");
    return path;
}

QString MakeFoxPro(const QString& folder) {
    const QString path = folder + "/people.dbf";
    zz::dbf::CreateTable(path, zz::dbf::Flavor::FoxPro,
                         {{"ID", 'C', 10, 0}, {"PHOTO", 'W', 0, 0}, {"PATH", 'C', 254, 0}},
                         {{QStringLiteral("a001")}, {QStringLiteral("B002")}, {QStringLiteral("c003")}});
    return path;
}

QString MakeFirebird(const QString& folder) {
    const QString path = folder + "/people.gdb";
    zz::test::RunIsql(
        QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA';\n"
                       "CREATE TABLE PEOPLE (ID VARCHAR(10), PHOTO BLOB SUB_TYPE 0, PATH VARCHAR(400));\n"
                       "INSERT INTO PEOPLE (ID) VALUES ('a001');\n"
                       "INSERT INTO PEOPLE (ID) VALUES ('B002');\n"
                       "INSERT INTO PEOPLE (ID) VALUES ('c003');\nCOMMIT;\n")
            .arg(path));
    return path;
}

} // namespace

TEST(PicloadSources, EachKindOfDataFileTakesPicturesAndPaths) {
    const Kind kinds[] = {{"SQLite .mdb", MakeSqlite, ""},
                          {"FoxPro folder", MakeFoxPro, "people"},
                          {"Firebird .gdb", MakeFirebird, ""}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.label);
        zz::test::Fake().Reset();
        QTemporaryDir data;
        Picload app;
        // Keys match without regard to case; a photo without a record and a.b.jpg (its
        // extension is "b.jpg") store nothing.
        WritePhoto(app.Photo("A001.JPG"), 40, 30, "JPG");
        WritePhoto(app.Photo("b002.jpg"), 20, 24, "JPG");
        WritePhoto(app.Photo("nobody.jpg"), 8, 8, "JPG");
        WritePhoto(app.Photo("c003.b.jpg"), 8, 8, "JPG");
        app.Open(kind.make(data.path()));
        if (!kind.table.isEmpty())
            app.PickTable(kind.table);
        ASSERT_TRUE(framework::DM->ADOQuery1->Active());
        const QString connection = framework::DM->ADOConnection1->ConnectionString();

        app.Import("id", "photo");
        std::map<QString, QVariant> rows = ReadBack(connection, "people", "id", "photo");
        EXPECT_EQ(BitmapSize(rows["a001"]), QSize(40, 30));
        EXPECT_EQ(BitmapSize(rows["B002"]), QSize(20, 24));
        EXPECT_TRUE(rows["c003"].toByteArray().isEmpty());
        // 24 bits a pixel, as the suite's own BMP reader takes them.
        EXPECT_EQ(QByteArray::fromRawData(rows["a001"].toByteArray().constData() + 28, 2),
                  QByteArray("\x18\0", 2));

        app.Import("id", "path");
        rows = ReadBack(connection, "people", "id", "path");
        EXPECT_EQ(rows["a001"].toString().trimmed(), app.photos.path() + "/A001.JPG");
        EXPECT_EQ(rows["B002"].toString().trimmed(), app.photos.path() + "/b002.jpg");
        EXPECT_TRUE(rows["c003"].toString().trimmed().isEmpty());

        EXPECT_EQ(
            zz::test::Fake().Texts(),
            QStringList({QStringLiteral("是否向photo字段中录入像片信息?"), QStringLiteral("导入完毕!!"),
                         QStringLiteral("是否向path字段中录入像片存放路径?"), QStringLiteral("导入完毕!!")}));
    }
}
