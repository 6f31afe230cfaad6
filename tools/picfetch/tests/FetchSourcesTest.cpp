/*
 * Checks that an SQLite file, a FoxPro table and a Firebird database, each holding the same BMP
 * and JPEG photo under a name, give the same photo files. Each pass points the program's folders
 * at new temporary ones and builds the forms. It then opens the made file and fetches by the name
 * and photo columns into an empty folder. Last, it checks the files' sizes and that nothing was
 * reported.
 */
#include "Photos.h"

#include "framework/DirFrm.h"
#include "framework/QueryFrm.h"
#include "platform/dbf/DbfTable.h"
#include "platform/fs/Folders.h"
#include "tests/harness/Isql.h"
#include "tests/harness/TestMain.h"
#include "tools/picfetch/DM.h"
#include "tools/picfetch/Form1.h"
#include "tools/picfetch/Form2.h"
#include "tools/picfetch/Form5.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <memory>

using namespace picfetch;

namespace {

// Built once, so every kind stores the same bytes and the outputs can be matched against the sizes
// 24 by 32 and 40 by 30.
const QByteArray bmpPhoto = PhotoBytes(24, 32, "BMP");
const QByteArray jpegPhoto = PhotoBytes(40, 30, "JPG");

// Each kind of data file the fetch tool opens, made with the two photos in a column PHOTO
// named by a column NAME; returns the file to choose in the open dialog.
struct Kind {
    const char* label;
    std::function<QString(const QString& folder)> make;
};

QString MakeSqlite(const QString& folder) {
    const QString path = folder + "/people.mdb";
    MakePhotoDatabase(path, {{"bmp-one", bmpPhoto}, {"jpeg-one", jpegPhoto}});
    return path;
}

QString MakeFoxPro(const QString& folder) {
    const QString path = folder + "/people.dbf";
    zz::dbf::CreateTable(path, zz::dbf::Flavor::FoxPro, {{"NAME", 'C', 20, 0}, {"PHOTO", 'W', 0, 0}},
                         {{QStringLiteral("bmp-one"), bmpPhoto}, {QStringLiteral("jpeg-one"), jpegPhoto}});
    return path;
}

QString MakeFirebird(const QString& folder) {
    const QString path = folder + "/people.gdb";
    // Hex literals carry the exact photo bytes into the BLOB column, and COMMIT stores the rows
    // before the tool opens the file.
    const QString script =
        QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA';\n"
                       "CREATE TABLE PEOPLE (NAME VARCHAR(20), PHOTO BLOB SUB_TYPE 0);\n"
                       "INSERT INTO PEOPLE VALUES ('bmp-one', x'%2');\n"
                       "INSERT INTO PEOPLE VALUES ('jpeg-one', x'%3');\nCOMMIT;\n")
            .arg(path, QString::fromLatin1(bmpPhoto.toHex()), QString::fromLatin1(jpegPhoto.toHex()));
    zz::test::RunIsql(script);
    return path;
}

} // namespace

TEST(PicfetchSources, EachKindOfDataFileGivesTheSamePhotoFiles) {
    const Kind kinds[] = {
        {"SQLite .mdb", MakeSqlite}, {"FoxPro folder", MakeFoxPro}, {"Firebird .gdb", MakeFirebird}};
    for (const Kind& kind : kinds) {
        // New folders each pass, deleted at its end, so no file from an earlier kind can pass a
        // later kind's checks.
        QTemporaryDir start, driveC, data, out;
        zz::fs::SetStartDir(start.path());
        zz::fs::SetProgramDir(zz::test::BinDir());
        zz::fs::SetDriveCDir(driveC.path());
        auto form2 = std::make_unique<TForm2>();
        auto dir = std::make_unique<TdirFrm>();
        dirFrm = dir.get();
        auto query = std::make_unique<TqueryFrm>();
        queryFrm = query.get();
        auto form1 = std::make_unique<TForm1>();
        auto dm = std::make_unique<TDM>();
        auto form5 = std::make_unique<TForm5>();

        zz::test::Fake().Reset();
        zz::test::Fake().paths.push_back(kind.make(data.path()));
        form2->panel->suiButton4Click();
        // A failed open ends the whole test, so the later kinds are not tried.
        ASSERT_EQ(form2->panel->lblState->text(), QStringLiteral("数据文件打开成功!!")) << kind.label;
        form2->cbName1->setEditText("name");
        form2->cbImage->setEditText("photo");
        form2->SavePath = out.path();
        form2->FetchPhotos();
        EXPECT_TRUE(zz::test::Fake().Texts().isEmpty()) << kind.label;
        EXPECT_EQ(QImage(out.filePath("bmp-one.bmp")).size(), QSize(24, 32)) << kind.label;
        // Checking the leading bytes as well as the size means the .jpg must itself be JPEG data,
        // not just any format QImage can read.
        EXPECT_EQ(Signature(out.filePath("jpeg-one.jpg")), "\xFF\xD8") << kind.label;
        EXPECT_EQ(QImage(out.filePath("jpeg-one.jpg")).size(), QSize(40, 30)) << kind.label;
    }
}
