#include "Printsheet.h"
#include "Recorder.h"

#include <cstdio>

using namespace printsheet;
using namespace printsheet::test;
using zz::test::ReadBytes;

namespace {

const QString asked = QStringLiteral("存入路径就是原始路径，生成的版面将覆盖原始相片，是否继续？");
// The summary's line for one person whose sheet could not be made.
const QString leftOut = QStringLiteral("\r\n另有 1 人未能放入版面！");

// A JPEG cut off after its first kilobyte, as a copy broken off in transfer leaves it.
void PutTruncatedPhoto(const QString& path) {
    PutPhoto(path, 300, 400);
    QByteArray bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 1024);
    zz::test::WriteBytes(path, bytes.left(1024));
}

// The messages of the main window's dialog after the run, the question excluded.
QStringList Told() {
    QStringList texts = zz::test::Fake().Texts();
    texts.removeAll(asked);
    return texts;
}

} // namespace

// Sheets never replace a photo the run reads nor a sheet it wrote; the folder is the photo
// folder, which the user agreed to.
TEST(PrintsheetSafety, NoSheetReplacesASourcePhotoOrASheetOfTheSameRun) {
    {
        // One sheet per person, "MV" + the name: person x's sheet is person MVx's photo.
        Printsheet app([](setting& s) {
            s.copies = 4;
            s.srcExt = "jpg";
            s.destPath = s.srcPath;
        });
        PutPhoto(app.src.filePath("x.jpg"), 30, 40, qRgb(20, 30, 220));
        PutPhoto(app.src.filePath("MVx.jpg"), 30, 40, qRgb(200, 40, 40));
        const QByteArray photo = ReadBytes(app.src.filePath("MVx.jpg"));
        zz::test::Fake().results.push_back(zz::ui::IdYes);
        app.OpenPeople({{"x", "", ""}, {"MVx", "", ""}});
        app.main->suiButton2Click();
        EXPECT_EQ(app.stat->lbTip->text(), Summary(2, 1, 0) + leftOut);
        EXPECT_EQ(ReadBytes(app.src.filePath("MVx.jpg")), photo);
        // MVx's sheet holds MVx's own red photo, not a sheet of x.
        const QImage sheet(app.src.filePath("MVMVx.jpg"));
        ASSERT_EQ(sheet.size(), QSize(275, 374));
        EXPECT_GT(qRed(sheet.pixel(30, 30)), 150);
        EXPECT_EQ(Told(), QStringList{QStringLiteral(
                              "已放入版面 1 人，未能放入 1 人。\n"
                              "未能生成版面的人员（1 个）：版面“MVx.jpg”会覆盖原始相片或本次生成的版面")});
    }
    {
        // Two records of one name: the second sheet would replace the first.
        zz::test::Fake().Reset();
        Printsheet app([](setting& s) { s.copies = 4; });
        app.Photo("a.jpg");
        app.OpenPeople({{"a", "", ""}, {"a", "", ""}});
        app.main->suiButton2Click();
        EXPECT_EQ(app.Sheets(), QStringList{"MVa.JPG"});
        EXPECT_EQ(app.stat->lbTip->text(), Summary(2, 1, 0) + leftOut);
        ASSERT_EQ(Told().size(), 1);
        EXPECT_TRUE(Told()[0].endsWith(QStringLiteral("版面“MVa.JPG”会覆盖原始相片或本次生成的版面")));
    }
    {
        // Numbered sheets pass over the name of a photo, also when the photo folder is named
        // through a link.
        zz::test::Fake().Reset();
        QTemporaryDir links;
        Printsheet app([&](setting& s) {
            s.destExt = "jpg";
            s.destPath = links.filePath("photos");
            EXPECT_TRUE(QFile::link(s.srcPath, s.destPath));
        });
        app.Photo("a.jpg");
        app.Photo("MV00001.jpg");
        const QByteArray photo = ReadBytes(app.src.filePath("MV00001.jpg"));
        zz::test::Fake().results.push_back(zz::ui::IdYes);
        app.main->suiButton2Click();
        EXPECT_EQ(ReadBytes(app.src.filePath("MV00001.jpg")), photo);
        EXPECT_EQ(QImage(app.src.filePath("MV00002.jpg")).size(), QSize(275, 374));
        EXPECT_EQ(Told(),
                  QStringList{QStringLiteral("已放入版面 2 人，未能放入 0 人。\n"
                                             "与原始相片同名而未使用的版面名称（1 个）：MV00001.jpg")});
    }
}

TEST(PrintsheetSafety, SheetsIntoThePhotoFolderOnlyWhenTheUserAgrees) {
    for (const bool agree : {false, true}) {
        zz::test::Fake().Reset();
        // The same folder, named once without its closing "/".
        Printsheet app([](setting& s) { s.destPath = s.srcPath.chopped(1); });
        app.Photo("a.jpg");
        if (agree)
            zz::test::Fake().results.push_back(zz::ui::IdYes);
        app.main->suiButton2Click();
        const auto messages = zz::test::Fake().Messages();
        ASSERT_EQ(messages.size(), 1u) << agree;
        EXPECT_EQ(messages[0].message.text, asked);
        EXPECT_EQ(messages[0].message.buttons, zz::ui::Buttons::YesNo);
        EXPECT_EQ(messages[0].message.defaultResult, zz::ui::IdNo);
        EXPECT_EQ(Printsheet::Listing(app.src.path()),
                  agree ? QStringList({"a.jpg", "MV00001.JPG"}) : QStringList{"a.jpg"});
        EXPECT_EQ(app.main->lblState->text() == QStringLiteral("相片生成完成！！！"), agree);
    }

    // Database mode asks before the not-found list is emptied; "否" leaves it.
    zz::test::Fake().Reset();
    Printsheet app([](setting& s) { s.destPath = s.srcPath; });
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(app.start.filePath("morvesta_layt.mdb").toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_exec(db, "insert into morvesta (notfound) values ('earlier')", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    app.OpenPeople({{"nobody", "", ""}});
    app.main->suiButton2Click();
    EXPECT_EQ(zz::test::Fake().Texts(), QStringList{asked});
    EXPECT_EQ(Morvesta(app.start.path()), QStringList{"earlier"});
}

// A damaged photo, an unusable name or one too long for a sheet's file name costs only its
// person: the rest are laid out and every sheet is saved.
TEST(PrintsheetSafety, APersonLeftOutCostsOnlyThatPerson) {
    {
        Printsheet app;
        app.Photo("a.jpg");
        PutTruncatedPhoto(app.layout.srcPath + "b.jpg");
        zz::test::WriteBytes(app.layout.srcPath + "c.jpg", "not a picture");
        app.Photo("d.jpg");
        app.main->suiButton2Click();
        EXPECT_EQ(Told(), QStringList{QStringLiteral("已放入版面 2 人，未能放入 2 人。\n"
                                                     "无法读取或转换的相片（2 个）：b.jpg；c.jpg")});
        EXPECT_EQ(app.Sheets(), QStringList{"MV00001.JPG"});
        EXPECT_EQ(app.main->lblState->text(), QStringLiteral("相片生成完成！！！"));
    }
    {
        // Database mode counts the damaged photo apart from the missing one: only the missing
        // one is not found.
        zz::test::Fake().Reset();
        Printsheet app;
        app.Photo("a.jpg");
        PutTruncatedPhoto(app.layout.srcPath + "b.jpg");
        app.OpenPeople({{"a", "", ""}, {"b", "", ""}, {"c", "", ""}});
        app.main->suiButton2Click();
        EXPECT_EQ(app.stat->lbTip->text(), Summary(3, 1, 1) + QStringLiteral("\r\n另有 1 张相片无法读取！"));
        EXPECT_EQ(Morvesta(app.start.path()), QStringList{"c"});
        EXPECT_EQ(app.Sheets(), QStringList{"MV00001.JPG"});
        EXPECT_EQ(Told(), QStringList{QStringLiteral("已放入版面 1 人，未能放入 2 人。\n"
                                                     "无法读取或转换的相片（1 个）：b.jpg")});
    }
    {
        // A name of 300 bytes: its photo is found without the blanks, its sheet cannot be named.
        zz::test::Fake().Reset();
        Printsheet app([](setting& s) { s.copies = 4; });
        const QString longName = "x" + QString(" y").repeated(150);
        app.Photo(QString(longName).remove(u' ') + ".jpg");
        app.Photo("z.jpg");
        app.OpenPeople({{longName, "", ""}, {"z", "", ""}});
        app.main->suiButton2Click();
        EXPECT_EQ(app.stat->lbTip->text(), Summary(2, 1, 0) + leftOut);
        EXPECT_EQ(app.Sheets(), QStringList{"MVz.JPG"});
        EXPECT_EQ(Told(), QStringList{QStringLiteral("已放入版面 1 人，未能放入 1 人。\n"
                                                     "未能生成版面的人员（1 个）：版面“MV%1.JPG”的名称太长")
                                          .arg(longName)});
    }
}

// A name that is not UTF-8 (GB18030 from a Windows archive) is never worked on in another
// file's place: it is left out and named.
TEST(PrintsheetSafety, NamesThatAreNotUtf8AreLeftOutAndNamed) {
    Printsheet app;
    app.Photo("a.jpg");
    app.Photo("gb.jpg");
    const QByteArray folder = QFile::encodeName(app.layout.srcPath);
    ASSERT_EQ(std::rename((folder + "gb.jpg").constData(), (folder + "\xb0\xa1.jpg").constData()), 0);
    app.main->suiButton2Click();
    EXPECT_EQ(Told(), QStringList{QStringLiteral("已放入版面 1 人，未能放入 0 人。\n"
                                                 "文件名的编码无法识别而未处理的文件（1 个）：啊.jpg")});
    EXPECT_EQ(app.Sheets(), QStringList{"MV00001.JPG"});

    zz::test::Fake().Reset();
    app.OpenPeople({{"a", "", ""}});
    app.main->suiButton2Click();
    EXPECT_EQ(app.stat->lbTip->text(), Summary(1, 1, 0));
    EXPECT_EQ(Told(), QStringList{QStringLiteral("已放入版面 1 人，未能放入 0 人。\n"
                                                 "文件名的编码无法识别而未处理的文件（1 个）：啊.jpg")});
    // The temporary folder's removal cannot name it either.
    EXPECT_EQ(std::remove((folder + "\xb0\xa1.jpg").constData()), 0);
}

// A run that placed nobody is never called complete, in either mode; an empty table placed
// nobody because there was nobody, and is.
TEST(PrintsheetSafety, ARunThatPlacedNobodyIsNotComplete) {
    {
        Printsheet app;
        PutTruncatedPhoto(app.layout.srcPath + "a.jpg");
        zz::test::WriteBytes(app.layout.srcPath + "b.jpg", "not a picture");
        app.main->suiButton2Click();
        EXPECT_EQ(app.main->lblState->text(), QStringLiteral("没有相片放入版面，2 人未能放入！！！"));
        EXPECT_EQ(Told(), QStringList{QStringLiteral("已放入版面 0 人，未能放入 2 人。\n"
                                                     "无法读取或转换的相片（2 个）：a.jpg；b.jpg")});
        EXPECT_TRUE(app.Sheets().isEmpty());
    }
    {
        zz::test::Fake().Reset();
        Printsheet app;
        PutTruncatedPhoto(app.layout.srcPath + "a.jpg");
        app.OpenPeople({{"a", "", ""}, {"b", "", ""}});
        app.main->suiButton2Click();
        EXPECT_EQ(app.stat->lbTip->text(),
                  QStringLiteral("没有相片放入版面!\r\n计划取出相片 2 张\r\n实际取出相片 0 张,\r\n"
                                 "还有 1 张未找到相应的相片！\r\n另有 1 张相片无法读取！"));
        EXPECT_EQ(app.main->lblState->text(), QStringLiteral("没有相片放入版面，2 人未能放入！！！"));
        EXPECT_EQ(Morvesta(app.start.path()), QStringList{"b"});
    }
    {
        zz::test::Fake().Reset();
        Printsheet app;
        app.OpenPeople({});
        app.main->suiButton2Click();
        EXPECT_EQ(app.main->lblState->text(), QStringLiteral("相片生成完成！！！"));
    }
}

// A person whose caption cannot be written after the photo was pasted leaves nothing on the
// sheet: the next person takes the slot of a sheet that holds only the people placed whole.
TEST(PrintsheetSafety, APersonWhoFailsHalfWayLeavesNothingOnTheSheet) {
    Printsheet app;
    app.Photo("a.jpg", 30, 40);
    app.Photo("b.jpg", 40, 20); // a wide photo: its rectangle is unlike the others'
    app.Photo("c.jpg", 30, 40);
    Recorder library;
    library.failing = "text [b]";
    const imgbridge::Binding bridge({imgbridge::Entry::Mix2});
    const RunResult result = ComposeFromFiles(app.layout.srcPath, {"a.jpg", "b.jpg", "c.jpg"},
                                              RunParts{app.layout, app.layout.destPath, library, bridge});
    EXPECT_EQ(result.taken, 2);
    ASSERT_EQ(result.failed.size(), 1);
    EXPECT_EQ(result.failed[0], QStringLiteral("相片“b.jpg”的文字无法写到版面上"));
    // The sheet as saved: drawn again from its start without b, then c in b's slot.
    const qsizetype start = library.calls.lastIndexOf(QRegularExpression("sheet .*"));
    const QStringList saved = library.calls.mid(start);
    ASSERT_TRUE(saved.back().startsWith("save ")) << saved.join(" | ").toStdString();
    EXPECT_EQ(saved.filter(QRegularExpression("^photo ")).size(), 2) << saved.join(" | ").toStdString();
    EXPECT_EQ(saved.filter(QRegularExpression("^text ")).size(), 2);
    EXPECT_TRUE(saved.filter("[b]").isEmpty()) << saved.join(" | ").toStdString();
    const QStringList pastedB = library.calls.filter(QRegularExpression("^photo ")).mid(1, 1);
    ASSERT_EQ(pastedB.size(), 1);
    EXPECT_FALSE(saved.contains(pastedB[0])) << pastedB[0].toStdString();
    EXPECT_EQ(library.Starting("save").size(), 1);
}
