/*
 * Checks the 26-line setting file and the preset photo size file, both looked up in a start folder
 * that the fixture points at a temporary directory. Sample() holds values that test rounding,
 * empty text and negative numbers, and sampleLines holds the exact bytes WriteSetting must produce
 * for it. The other tests feed ReadSetting altered or unusual files and check that failures return
 * 1, keep some members and show one warning. The last two tests read the files delivered with a
 * build from the binary folder.
 */
#include "platform/fs/Folders.h"
#include "tests/harness/Files.h"
#include "tests/harness/NoHang.h"
#include "tests/harness/TestMain.h"
#include "tools/printsheet/Setting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace printsheet;
using zz::test::ReadBytes;
using zz::test::WriteBytes;

namespace {

// photoHeight and lrMargin carry more than six significant digits to show rounding. tbMargin shows
// exponent form, and the empty destPath checks that an empty text still takes a line.
setting Sample() {
    setting s;
    s.srcPath = QStringLiteral("/data/照片/");
    s.destPath = "";
    s.srcExt = "JPG";
    s.destExt = "bmp";
    s.quality = 90;
    s.sizeIndex = -1;
    s.dpi = 300;
    s.photoWidth = 25;
    s.photoHeight = 6.666666;
    s.rowArrange = 1;
    s.textEachPhoto = 0;
    s.autoLrSpacing = 1;
    s.autoTbSpacing = 0;
    s.drawLines = 1;
    s.rows = 4;
    s.cols = 3;
    s.copies = 2;
    s.pageWidth = 130;
    s.pageHeight = 190.5;
    s.lrMargin = 0.001234567;
    s.tbMargin = 1e-7;
    s.lrSpacing = 6.66;
    s.tbSpacing = 3.5;
    s.textHeight = 7;
    s.fromDb = 1;
    s.addHeader = 0;
    return s;
}

// The 26 lines of Sample() as the file holds them (line ends added by the caller).
const QList<QByteArray> sampleLines = {"/data/\xd5\xd5\xc6\xac/ ",
                                       " ",
                                       "JPG ",
                                       "bmp ",
                                       "90 ",
                                       "-1 ",
                                       "300 ",
                                       "25 ",
                                       "6.66667 ",
                                       "1 ",
                                       "0 ",
                                       "1 ",
                                       "0 ",
                                       "1",
                                       "4",
                                       "3",
                                       "2 ",
                                       "130 ",
                                       "190.5 ",
                                       "0.00123457 ",
                                       "1e-07 ",
                                       "6.66 ",
                                       "3.5 ",
                                       "7 ",
                                       "1",
                                       "0"};

// The end is appended after every line, including the last, so the file always ends with a line
// end.
QByteArray Joined(const QList<QByteArray>& lines, const QByteArray& end) {
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + end;
    return text;
}

struct SettingFiles : ::testing::Test {
    QTemporaryDir start;
    QString path;
    void SetUp() override {
        zz::fs::SetStartDir(start.path());
        // The path SettingFilePath must resolve to once the start folder is set.
        path = start.filePath("printsheet_system.ini");
    }
};

} // namespace

TEST_F(SettingFiles, TheFileHoldsTheTwentySixLinesByteForByte) {
    EXPECT_EQ(SettingFilePath(), path);
    ASSERT_EQ(WriteSetting(Sample()), 0);
    EXPECT_EQ(ReadBytes(path), Joined(sampleLines, "\r\n"));

    setting back;
    EXPECT_EQ(ReadSetting(back), 0);
    setting expected = Sample();
    expected.photoHeight = 6.66667; // six significant digits survive
    expected.lrMargin = 0.00123457;
    EXPECT_EQ(back, expected);
    // A successful write and read shows no message.
    EXPECT_TRUE(zz::test::Fake().calls.empty());
}

// The same values as CRLF, as LF, trimmed, and with every number from the fifth line on joined
// into one line must all read the same. So numbers are read in order as whitespace-separated
// tokens, and a trimmed empty line still counts as the empty destPath.
TEST_F(SettingFiles, LineEndsBlanksAndLongTextsReadTheSame) {
    QList<QByteArray> lines = sampleLines;
    const QByteArray longFolder = "/" + QByteArray(120, 'f') + "/";
    lines[0] = longFolder + " ";
    QList<QByteArray> bare = lines;
    for (QByteArray& line : bare)
        line = line.trimmed();
    for (const QByteArray& text : {Joined(lines, "\r\n"), Joined(lines, "\n"), Joined(bare, "\n"),
                                   // numbers may share lines: only their order counts
                                   Joined(lines.mid(0, 4), "\n") + bare.mid(4).join("\t ") + "\n"}) {
        WriteBytes(path, text);
        setting s;
        ASSERT_EQ(ReadSetting(s, path), 0);
        EXPECT_EQ(s.srcPath, QString::fromLatin1(longFolder));
        EXPECT_EQ(s.srcExt, "JPG");
        EXPECT_EQ(s.destPath, "");
        EXPECT_EQ(s.textHeight, 7);
        EXPECT_EQ(s.addHeader, 0);
        EXPECT_EQ(s.fromDb, 1);
        EXPECT_EQ(s.sizeIndex, -1);
    }
}

TEST_F(SettingFiles, AValueThatDoesNotParseKeepsItAndEveryLaterMember) {
    QList<QByteArray> lines = sampleLines;
    lines[6] = "three hundred";
    WriteBytes(path, Joined(lines, "\r\n"));
    setting s;
    s.dpi = 77;
    s.rows = 9;
    s.addHeader = 5;
    ASSERT_EQ(ReadSetting(s, path), 0);
    EXPECT_EQ(s.destExt, "bmp");
    EXPECT_EQ(s.quality, 90);
    EXPECT_EQ(s.sizeIndex, -1);
    EXPECT_EQ(s.dpi, 77);
    EXPECT_EQ(s.rows, 9);
    EXPECT_EQ(s.addHeader, 5);
    EXPECT_TRUE(zz::test::Fake().calls.empty());
}

// A missing file returns 1, empties the text members, leaves the numbers untouched and shows one
// skinned warning.
TEST_F(SettingFiles, AMissingFileEmptiesTheTextsKeepsTheNumbersAndSaysSo) {
    setting s = Sample();
    EXPECT_EQ(ReadSetting(s, path), 1);
    EXPECT_EQ(s.srcPath, "");
    EXPECT_EQ(s.destExt, "");
    EXPECT_EQ(s.rows, 4);
    EXPECT_EQ(s.lrSpacing, 6.66);
    const auto messages = zz::test::Fake().Messages();
    ASSERT_EQ(messages.size(), 1u);
    const auto& shown = messages[0].message;
    EXPECT_EQ(shown.text, QStringLiteral("无法打开文件！！"));
    EXPECT_TRUE(shown.skinned);
    EXPECT_EQ(shown.icon, zz::ui::Icon::Warning);
}

// Each folder name, including non-ASCII ones, must survive a write and read unchanged.
TEST_F(SettingFiles, FoldersReadBackAsWritten) {
    for (const QString& name : zz::test::NamesValidInBothEncodings()) {
        setting s = Sample();
        s.srcPath = QStringLiteral("/home/u/%1/").arg(name);
        s.destPath = QStringLiteral("/home/u/%1/版面/").arg(name);
        ASSERT_EQ(WriteSetting(s), 0);
        setting back;
        EXPECT_EQ(ReadSetting(back), 0);
        EXPECT_EQ(back.srcPath, s.srcPath);
        EXPECT_EQ(back.destPath, s.destPath);
    }
}

// Opening a FIFO for reading would block until a writer appears, so the second function releases
// it if the read hangs. /dev/zero reached through a link never ends. Both must fail like a missing
// file.
TEST_F(SettingFiles, AFifoOrADeviceCountsAsAFileThatCannotBeOpened) {
    zz::test::MakeFifo(path);
    ASSERT_TRUE(QFile::link("/dev/zero", start.filePath("zero.ini")));
    for (const QString& file : {path, start.filePath("zero.ini")}) {
        zz::test::Fake().Reset();
        zz::test::ReturnsWithoutBlocking(
            [&] {
                setting s = Sample();
                EXPECT_EQ(ReadSetting(s, file), 1);
                EXPECT_EQ(s.srcPath, "");
            },
            [&] { zz::test::ReleaseFifo(path); });
        EXPECT_EQ(zz::test::Fake().Texts(), QStringList{QStringLiteral("无法打开文件！！")});
    }
}

TEST_F(SettingFiles, AFailedWriteKeepsTheOldFile) {
    WriteBytes(path, "old");
    // Covers a path whose folder is missing and, below, a path that is itself a folder.
    EXPECT_EQ(WriteSetting(Sample(), start.filePath("missing/printsheet_system.ini")), 1);
    QDir(start.path()).mkdir("folder.ini");
    EXPECT_EQ(WriteSetting(Sample(), start.filePath("folder.ini")), 1);
    // A text with a line break would shift every later line of the file.
    for (const char* folder : {"/a\nb/", "/a\rb/"}) {
        setting broken = Sample();
        broken.destPath = folder;
        // The write is refused before anything is written, and FolderWarning gives the text the
        // settings window shows for the same paths.
        EXPECT_EQ(WriteSetting(broken, path), 1) << folder;
        EXPECT_EQ(FolderWarning(broken), QStringLiteral("路径中不能有换行符，请重新选择路径！！"));
    }
    EXPECT_EQ(FolderWarning(Sample()), "");
    // A read-only file stays as it is, whoever writes.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // The read-only file is neither replaced nor changed, and restoring write permission lets the
    // same write succeed.
    EXPECT_EQ(WriteSetting(Sample(), path), 1);
    EXPECT_EQ(ReadBytes(path), "old");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(WriteSetting(Sample(), path), 0);
}

// Index n reads the section named by n, with section and key matched regardless of letter case and
// with blanks and quotes stripped from values. A key missing from the file falls back to that
// index's built-in text, while an empty value stays empty. A [default] section does not supply
// values for index 2.
TEST_F(SettingFiles, PresetSizesComeFromTheSizeFileOrTheBuiltInTexts) {
    struct Case {
        const char* file; // nullptr: no size file
        int index;
        const char* width;
        const char* height;
    };
    const Case cases[] = {
        {nullptr, 0, "1", "2"},
        {nullptr, 1, "3", "4"},
        {nullptr, 2, "5", "6"},
        {"[one]\nwidth=25\n", 1, "25", "4"},                              // a missing key
        {"[one]\nwidth=25\nheight=\n", 1, "25", ""},                      // an empty value stays empty
        {"[ONE]\r\nWIDTH = \"27.5\" \r\nHeight=36\r\n", 1, "27.5", "36"}, // quotes, letter case
        {"[default]\nwidth=26\n[two]\nheight=49\n", 2, "5", "49"},
    };
    for (const Case& c : cases) {
        // Removed each time so no earlier case's file affects the next.
        QFile::remove(start.filePath("printsheet_picsizedef.ini"));
        if (c.file != nullptr)
            WriteBytes(start.filePath("printsheet_picsizedef.ini"), c.file);
        const PicSize size = ReadPicSize(c.index);
        EXPECT_EQ(size.width, c.width) << (c.file ? c.file : "no file");
        EXPECT_EQ(size.height, c.height) << (c.file ? c.file : "no file");
    }
}

// The program folder of a fresh build holds a setting file the program starts with.
TEST(DeliveredSettingFile, AFreshProgramFolderStartsWithoutAWarning) {
    setting delivered;
    // Reads the file delivered next to the binaries, not one in a start folder.
    ASSERT_EQ(ReadSetting(delivered, zz::test::BinDir() + "/printsheet_system.ini"), 0);
    EXPECT_TRUE(zz::test::Fake().Texts().isEmpty());
    EXPECT_FALSE(delivered.srcPath.isEmpty());
    EXPECT_GE(delivered.rows, 1);
}

TEST(DeliveredSizeFile, HoldsTheCommonPhotoSizes) {
    // ReadPicSize resolves its file against the start folder, so this points it at the delivered
    // size file.
    zz::fs::SetStartDir(zz::test::BinDir());
    const PicSize presets[] = {ReadPicSize(0), ReadPicSize(1), ReadPicSize(2)};
    EXPECT_EQ(presets[0].width + "x" + presets[0].height, "26x32");
    EXPECT_EQ(presets[1].width + "x" + presets[1].height, "25x35");
    EXPECT_EQ(presets[2].width + "x" + presets[2].height, "35x49");
}
