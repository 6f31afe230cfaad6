#include "Picload.h"

#include "extlib/imgbridge/Binding.h"
#include "tools/picfetch/FetchRun.h"
#include "tools/picload/ImportRun.h"

using namespace picload;

TEST(ImportRun, NamesAreSplitAtTheirFirstDot) {
    struct Case {
        const char* name;
        const char* kind;
        bool photo;
        const char* stem;
    };
    const Case cases[] = {
        {"A001.JPG", "jpg", true, "A001"},  // the extension is lower-cased
        {"a001.jpg", "JPG", false, "a001"}, // the type is not
        {"a.b.jpg", "jpg", false, "a"},     // its extension is "b.jpg"
        {"a.b.jpg", "b.jpg", true, "a"},        {"a001.bmp", "jpg", false, "a001"}, {".jpg", "jpg", true, ""},
        {"noextension", "jpg", false, nullptr}, {"a001.", "", true, "a001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HasPhotoExtension(c.name, c.kind), c.photo) << c.kind;
        if (c.stem != nullptr) {
            EXPECT_EQ(FileNameStem(c.name), c.stem);
        }
    }
}

namespace {

struct Importer {
    QTemporaryDir dir, photos;
    zz::ado::TADOConnection connection;
    zz::ado::TADOQuery query;
    std::unique_ptr<imgbridge::Binding> bridge;

    explicit Importer(const char* sql) {
        zz::fs::SetProgramDir(zz::test::BinDir());
        bridge = std::make_unique<imgbridge::Binding>(
            std::initializer_list<imgbridge::Entry>{imgbridge::Entry::Mix2});
        const QString db = dir.filePath("people.mdb");
        MakeDatabase(db, sql);
        connection.SetConnectionString(framework::JetConnectionString(db));
        query.SetConnection(&connection);
        query.SQL().Add("select * from people");
        query.Open();
    }
    QString Photo(const QString& name) const { return photos.filePath(name); }
    ImportResult Import(const QString& kind = "jpg") {
        return ImportPhotos(query, {"id", "photo", photos.path() + "/", kind, StoreMode::Picture}, *bridge);
    }
};

} // namespace

TEST(ImportRun, OnlyFilesWithANameBeforeTheDotAreTaken) {
    Importer run("create table people(id text, photo blob); insert into people(id) values('a001'), ('');");
    WritePhoto(run.Photo("a001.jpg"), 8, 8, "JPG");
    WritePhoto(run.Photo(".jpg"), 8, 8, "JPG"); // would match the record with an empty key
    ASSERT_TRUE(QDir(run.photos.path()).mkdir("folder.jpg"));
    const ImportResult result = run.Import();
    EXPECT_EQ(result.stored, 1);
    EXPECT_EQ(result.skipped, 1);
    run.query.Locate("id", "");
    EXPECT_TRUE(run.query.FieldByName("photo").IsNull());
    // The type is taken as typed: "JPG" is no file's lower-cased extension.
    EXPECT_EQ(run.Import("JPG").stored, 0);
}

// Photos imported by picload and fetched back by picfetch give pictures of the same size.
TEST(ImportRun, PhotosImportedComeBackFromTheFetchToolWithTheirSize) {
    Importer run(
        "create table people(id text, photo blob); insert into people(id) values('a001'), ('b002');");
    WritePhoto(run.Photo("a001.jpg"), 64, 48, "JPG");
    WritePhoto(run.Photo("b002.bmp"), 30, 40, "BMP");
    EXPECT_EQ(run.Import("jpg").stored, 1);
    EXPECT_EQ(run.Import("bmp").stored, 1);
    QTemporaryDir out;
    const picfetch::FetchResult fetched =
        picfetch::FetchPhotoFiles(run.query, {"id", "photo", out.path()}, *run.bridge);
    EXPECT_EQ(fetched.written, 2);
    // Stored as BMP, both come back as BMP files.
    EXPECT_EQ(QImage(out.filePath("a001.bmp")).size(), QSize(64, 48));
    EXPECT_EQ(QImage(out.filePath("b002.bmp")).size(), QSize(30, 40));
    const QColor colour = QImage(out.filePath("a001.bmp")).pixelColor(32, 24);
    EXPECT_NEAR(colour.red(), 200, 12);
    EXPECT_NEAR(colour.green(), 40, 12);
}
