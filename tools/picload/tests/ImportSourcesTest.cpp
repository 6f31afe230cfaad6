/*
 * Runs the import tool end to end against each kind of data source it opens: three database files
 * built fresh for each pass, and workbooks that are opened and written in place. Each pass builds
 * a new Picload fixture and writes photos named after record keys into its photo folder. It opens
 * the source through the fake file dialog and runs Import once per target column. It then checks
 * what was written, either through a new connection or through outside readers: xlrd, and
 * LibreOffice's CSV conversion. ImportPhotos is also called directly, to see per-photo failures,
 * to force picture mode on a workbook, and to sample the file through the progress callback in the
 * middle of a run.
 */
#include "Picload.h"

#include "extlib/imgbridge/Binding.h"
#include "platform/dbf/DbfTable.h"
#include "platform/excel/tests/PythonXls.h"
#include "tests/harness/Isql.h"
#include "tools/picload/ImportRun.h"

#include <QProcess>
#include <functional>

namespace {

// Each kind of data file the import tool opens, with the records a001, B002 and c003 in a table
// people(id, photo, path): photo binary, path text, both empty.
struct Kind {
    // Passed to SCOPED_TRACE, so that a failed expectation names the kind of source it came from.
    const char* label;
    // Builds the data file inside the pass's temporary folder and returns the path that Open
    // pushes to the fake file dialog.
    std::function<QString(const QString& folder)> make; // the file to choose
    QString table;                                      // picked from the list ("" : opened first)
};

QString MakeSqlite(const QString& folder) {
    // Only the keys are inserted, so photo and path start null; the mixed-case B002 is what the
    // case-blind key match has to bridge.
    const QString path = folder + "/people.mdb";
    MakeDatabase(path, "create table people(id text, photo blob, path text);"
                       "insert into people(id) values('a001'), ('B002'), ('c003');");
    return path;
}

QString MakeFoxPro(const QString& folder) {
    const QString path = folder + "/people.dbf";
    // Only ID is given in each row, so the photo and path columns start empty; the 254-wide path
    // column pads its text, which is why the path checks trim.
    zz::dbf::CreateTable(path, zz::dbf::Flavor::FoxPro,
                         {{"ID", 'C', 10, 0}, {"PHOTO", 'W', 0, 0}, {"PATH", 'C', 254, 0}},
                         {{QStringLiteral("a001")}, {QStringLiteral("B002")}, {QStringLiteral("c003")}});
    return path;
}

QString MakeFirebird(const QString& folder) {
    const QString path = folder + "/people.gdb";
    // COMMIT makes the three rows visible to the tool's own connection; PATH is 400 wide so the
    // long temporary photo path fits.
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
        // Texts() gathers every message shown, so it is cleared per pass to compare exactly this
        // pass's four messages.
        zz::test::Fake().Reset();
        QTemporaryDir data;
        // A new fixture gives each pass its own photo folder, so photos from the previous kind
        // never reach this one.
        Picload app;
        // Keys match without regard to case; a photo without a record and a.b.jpg (its
        // extension is "b.jpg") store nothing.
        WritePhoto(app.Photo("A001.JPG"), 40, 30, "JPG");
        WritePhoto(app.Photo("b002.jpg"), 20, 24, "JPG");
        // Matches no record: the end message counts it as the one photo left out and names it.
        WritePhoto(app.Photo("nobody.jpg"), 8, 8, "JPG");
        // Not counted at all: the end message reports only nobody.jpg as left out.
        WritePhoto(app.Photo("c003.b.jpg"), 8, 8, "JPG");
        app.Open(kind.make(data.path()));
        if (!kind.table.isEmpty())
            app.PickTable(kind.table);
        // Checked before going on, because every read below goes through the connection this query
        // was opened on.
        ASSERT_TRUE(framework::DM->ADOQuery1->Active());
        // Captured so ReadBack opens its own connection and sees only what reached the file.
        const QString connection = framework::DM->ADOConnection1->ConnectionString();

        app.Import("id", "photo");
        // ReadBack keys rows by the stored id, trimmed, so B002 is looked up in the record's own
        // case, not the photo's.
        std::map<QString, QVariant> rows = ReadBack(connection, "people", "id", "photo");
        // The photo was a JPEG, but BitmapSize returns an empty size unless the bytes start with
        // BM, so this checks that it was stored converted to BMP.
        EXPECT_EQ(BitmapSize(rows["a001"]), QSize(40, 30));
        EXPECT_EQ(BitmapSize(rows["B002"]), QSize(20, 24));
        EXPECT_TRUE(rows["c003"].toByteArray().isEmpty());
        // 24 bits a pixel, as the suite's own BMP reader takes them.
        EXPECT_EQ(QByteArray::fromRawData(rows["a001"].toByteArray().constData() + 28, 2),
                  QByteArray("\x18\0", 2));

        // The second run, in path mode, goes into the same file; the photos of the first run stay
        // as they were and are not checked again.
        app.Import("id", "path");
        rows = ReadBack(connection, "people", "id", "path");
        // The stored path keeps the photo file's own case (A001.JPG), joined to the folder with a
        // slash.
        EXPECT_EQ(rows["a001"].toString().trimmed(), app.photos.path() + "/A001.JPG");
        EXPECT_EQ(rows["B002"].toString().trimmed(), app.photos.path() + "/b002.jpg");
        EXPECT_TRUE(rows["c003"].toString().trimmed().isEmpty());

        // Both runs match the same two photos, so both end with the same text.
        const QString end = QStringLiteral("导入 2 张像片，1 张像片没有导入。\n"
                                           "有 1 张像片找不到对应的记录，没有导入：nobody.jpg");
        // Each run shows its question first and then the end message, giving four texts in order.
        EXPECT_EQ(zz::test::Fake().Texts(),
                  QStringList({QStringLiteral("是否向photo字段中录入像片信息?"), end,
                               QStringLiteral("是否向path字段中录入像片存放路径?"), end}));
    }
}

namespace {

// Each sheet of the workbooks as LibreOffice shows them, converted to CSV files in one go:
// "<file's stem>-<sheet>.csv" -> its lines.
std::map<QString, QStringList> ConvertedByLibreOffice(const QStringList& files) {
    // Holds both the throwaway office profile and the CSV files; it is deleted when the function
    // returns.
    QTemporaryDir out;
    QProcess office;
    // The separate UserInstallation profile keeps the headless conversion from using the user's
    // own office profile.
    office.start("soffice",
                 QStringList{"-env:UserInstallation=file://" + out.filePath("profile"), "--headless",
                             "--convert-to",
                             "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                             "--outdir", out.path()} +
                     files);
    // Waits at most three minutes, because the first start of a fresh profile can be slow.
    EXPECT_TRUE(office.waitForFinished(180000));
    // The office's error output is attached to the failure, so a failed conversion shows why.
    EXPECT_EQ(office.exitCode(), 0) << office.readAllStandardError().toStdString();
    std::map<QString, QStringList> sheets;
    for (const QString& csv : QDir(out.path()).entryList({"*.csv"}, QDir::Files))
        sheets[csv] = QString::fromUtf8(zz::test::ReadBytes(out.filePath(csv))).split(u'\n');
    // Two sheets are expected from each workbook.
    EXPECT_EQ(sheets.size(), 2 * files.size());
    return sheets;
}

struct Workbook {
    const char* label;
    // sheet names the CSV file whose lines are patched; key is the column the photo names are
    // matched against.
    QString sheet, key;
    std::vector<std::pair<QString, int>> photos; // file name -> the row whose key names it
};

} // namespace

// Path mode into the workbooks of an office suite and of python3-xlwt, opened in place: the
// target column holds the paths of the matched records, everything else reads as before in
// python3-xlrd and LibreOffice (the formulas' results too); picture mode is refused.
TEST(PicloadSources, AWorkbookTakesPathsIntoItsCells) {
    QTemporaryDir data;
    const QString office = data.filePath("office.xls");
    ASSERT_TRUE(QFile::copy(zz::test::SourceDir() + "/platform/excel/tests/data/people.xls", office));
    const QString xlwt = data.filePath("xlwt.xls");
    zz::excel::test::WriteWithXlwt(xlwt);
    // Taken before any run and then patched with the expected paths, so the comparison at the end
    // proves nothing else changed.
    std::map<QString, QStringList> expected = ConvertedByLibreOffice({office, xlwt});
    const Workbook books[] = {
        {"office suite",
         "人员",
         "身份证号",
         {{"110101199001011234.jpg", 2}, {"11010119850202567x.jpg", 3}, {"110101197007079012.jpg", 7}}},
        {"xlwt",
         "名单",
         "编号",
         {{"110101199000000002.jpg", 3}, {"110101199000000005.jpg", 6}, {"110101199000000039.jpg", 40}}},
    };
    for (const QString& file : {office, xlwt}) {
        const Workbook& book = books[file == office ? 0 : 1];
        SCOPED_TRACE(book.label);
        zz::test::Fake().Reset();
        Picload app;
        std::vector<zz::excel::test::TextEdit> edits;
        for (const auto& [name, row] : book.photos) {
            WritePhoto(app.Photo(name), 8, 8, "JPG");
            const QString path = app.photos.path() + "/" + name;
            // Edits count rows and columns from 1 while the CSV lines and fields count from 0: row
            // 2, column 5 is lines[1], fields[4].
            edits.push_back({0, row, 5, path});
            QStringList& lines = expected[QFileInfo(file).completeBaseName() + "-" + book.sheet + ".csv"];
            QStringList fields = lines[row - 1].split(u',');
            fields[4] = path;
            lines[row - 1] = fields.join(u',');
        }
        WritePhoto(app.Photo("nobody.jpg"), 8, 8, "JPG");
        // Read before Open, so the comparison after the run covers every cell the tool could have
        // touched.
        const QJsonObject before = zz::excel::test::ReadWithXlrd(file);
        app.Open(file);
        app.Import(book.key, "照片");
        // The three matched photos are stored and nobody.jpg is left out, as with the database
        // sources.
        EXPECT_EQ(zz::test::Fake().Texts(),
                  QStringList({QStringLiteral("是否向照片字段中录入像片存放路径?"),
                               QStringLiteral("导入 3 张像片，1 张像片没有导入。\n"
                                              "有 1 张像片找不到对应的记录，没有导入：nobody.jpg")}));
        zz::excel::test::ExpectOnlyEditsChanged(before, zz::excel::test::ReadWithXlrd(file), edits);

        // A cell cannot hold a picture: every post refuses, and nothing is stored.
        const QByteArray stored = zz::test::ReadBytes(file);
        const imgbridge::Binding bridge({imgbridge::Entry::Mix2});
        // Calls the store directly on the same query the window uses, in picture mode, with the
        // folder ending in a slash and the extension jpg.
        const picload::ImportResult result = picload::ImportPhotos(
            *framework::DM->ADOQuery1,
            {book.key, "照片", app.photos.path() + "/", "jpg", picload::StoreMode::Picture}, bridge);
        EXPECT_EQ(result.stored, 0) << "a picture was stored";
        // One failure for each matched photo; nobody.jpg, which matches no record, is not among
        // them.
        ASSERT_EQ(result.failed.size(), qsizetype(book.photos.size()));
        for (const picload::ImportFailure& failure : result.failed)
            EXPECT_TRUE(failure.reason.endsWith(QStringLiteral("不能写入：单元格中不能存放图片")))
                << failure.reason.toStdString();
        // The file's bytes are unchanged, so a refused run writes nothing at all.
        EXPECT_EQ(zz::test::ReadBytes(file), stored);
    }
    // After both workbooks are done, LibreOffice reads them with only the path cells changed,
    // formula results included.
    EXPECT_EQ(ConvertedByLibreOffice({office, xlwt}), expected);
}

// A photo that cannot be converted costs only itself: the workbook holds the other paths.
TEST(PicloadSources, AWorkbookKeepsThePathsOfTheOtherPhotosBesideOneThatCannotBeConverted) {
    QTemporaryDir data;
    const QString workbook = data.filePath("people.xls");
    ASSERT_TRUE(QFile::copy(zz::test::SourceDir() + "/platform/excel/tests/data/people.xls", workbook));
    const QJsonObject before = zz::excel::test::ReadWithXlrd(workbook);
    Picload app;
    WritePhoto(app.Photo("110101199001011234.jpg"), 8, 8, "JPG");
    // The bad file sits between two good ones, so the run must carry on past it.
    zz::test::WriteBytes(app.Photo("110101199000000002.jpg"), "not a photo");
    WritePhoto(app.Photo("11010119850202567x.jpg"), 8, 8, "JPG");
    app.Open(workbook);
    app.Import("身份证号", "照片");
    const QStringList texts = zz::test::Fake().Texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("导入 2 张像片，1 张像片没有导入。")))
        << texts[1].toStdString();
    // The end message names the bad file, so the user can tell which photo was lost.
    EXPECT_TRUE(texts[1].contains("110101199000000002.jpg")) << texts[1].toStdString();
    // Only rows 2 and 3 of column 5 change; nothing is written for the bad file.
    zz::excel::test::ExpectOnlyEditsChanged(before, zz::excel::test::ReadWithXlrd(workbook),
                                            {{0, 2, 5, app.photos.path() + "/110101199001011234.jpg"},
                                             {0, 3, 5, app.photos.path() + "/11010119850202567x.jpg"}});
}

// A workbook is stored once a run: a run of more posts than a database's batch leaves the file
// as it was until its end, and then holds every path.
TEST(PicloadSources, AWorkbookIsStoredOnceARunHoweverManyPhotos) {
    constexpr int kPeople = 120;
    QTemporaryDir data;
    const QString workbook = data.filePath("people.xls");
    // Row 0 holds the headers; rows 1 to 120 get ids p001 to p120, and the path column is left
    // empty.
    zz::test::RunPython(QStringLiteral("import sys, xlwt\n"
                                       "b = xlwt.Workbook(encoding='utf-8')\n"
                                       "s = b.add_sheet('people')\n"
                                       "s.write(0, 0, 'id')\n"
                                       "s.write(0, 1, 'path')\n"
                                       "for r in range(1, %1):\n"
                                       "    s.write(r, 0, 'p%03d' % r)\n"
                                       "b.save(sys.argv[1])\n")
                            .arg(kPeople + 1),
                        {workbook});
    const QJsonObject before = zz::excel::test::ReadWithXlrd(workbook);
    const QByteArray original = zz::test::ReadBytes(workbook);
    Picload app;
    std::vector<zz::excel::test::TextEdit> edits;
    for (int i = 1; i <= kPeople; ++i) {
        // Padded to three digits to match the 'p%03d' keys the script wrote.
        const QString name = QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
        WritePhoto(app.Photo(name), 4, 4, "JPG");
        // Sheet row i is edit row i + 1 because edits count from 1; column 2 is the path column.
        edits.push_back({0, i + 1, 2, app.photos.path() + "/" + name});
    }
    app.Open(workbook);
    const imgbridge::Binding bridge({imgbridge::Entry::Mix2});
    bool unchangedNearTheEnd = false;
    // The callback receives each position as the run goes on, which lets the file be sampled
    // before the run ends.
    const picload::ImportResult result = picload::ImportPhotos(
        *framework::DM->ADOQuery1, {"id", "path", app.photos.path() + "/", "jpg", picload::StoreMode::Path},
        bridge, [&](int position) {
            if (position == 99) // 119 photos stored, more than a batch
                unchangedNearTheEnd = zz::test::ReadBytes(workbook) == original;
        });
    EXPECT_EQ(result.stored, kPeople);
    // The file still matched its original bytes late in the run, so the writes are held back until
    // the end rather than stored in batches.
    EXPECT_TRUE(unchangedNearTheEnd);
    zz::excel::test::ExpectOnlyEditsChanged(before, zz::excel::test::ReadWithXlrd(workbook), edits);
}
