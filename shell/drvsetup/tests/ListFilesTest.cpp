/*
 * Table-driven tests for the list helpers behind the driver setup window. They cover splitting
 * text into lines, reading a list file, turning a driver line into its folder and combo entry,
 * picking the setup programs from the config lines, and resolving a program line to a path inside
 * a root folder. A failing case prints its input.
 */
#include "shell/drvsetup/ListFiles.h"

#include "platform/text/Exception.h"
#include "platform/text/Text.h"
#include "tests/harness/Files.h"
#include "tests/harness/NoHang.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace drvsetup;

// CR LF, a lone LF and a lone CR each end a line. A final terminator adds no empty line, so "\r\n"
// gives one empty line and empty text gives none.
TEST(ListFiles, LinesAreSplitAsAMemoSplitsThem) {
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r\n\r\nc", {"a", "b", "", "c"}},
        {"", {}},
        {"\r\n", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextLines(c.text), c.lines) << c.text.toStdString();
}

// Names that decode the same way in both encodings round-trip through a GB18030 file. A FIFO with
// no writer, and a link to /dev/zero, must each throw rather than block or read without end; the
// second callback releases the FIFO.
TEST(ListFiles, ListsReadBackAsWrittenAndOnlyFromRegularFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    for (const QString& name : zz::test::NamesValidInBothEncodings()) {
        zz::test::WriteBytes(path, zz::text::EncodeGb18030(name + QStringLiteral("\r\n[备注]\r\n")));
        EXPECT_EQ(ReadTextLines(path), QStringList({name, QStringLiteral("[备注]")})) << name.toStdString();
    }
    const QString fifo = dir.filePath("driverlist.ini");
    zz::test::MakeFifo(fifo);
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero.ini")));
    for (const QString& file : {fifo, dir.filePath("zero.ini")})
        zz::test::ReturnsWithoutBlocking([&] { EXPECT_THROW(ReadTextLines(file), zz::Exception); },
                                         [&] { zz::test::ReleaseFifo(fifo); });
}

// Mode 1 gives the text before the first separator, whether slash or backslash, and mode 2 gives
// that text with the separator. A line without a separator gives error in both modes. The entry
// appends 数据库驱动 to the mode 1 folder, so \x gives an empty folder and the bare suffix.
TEST(ListFiles, DriverFoldersAndItems) {
    const struct {
        const char* line;
        const char* mode1;
        const char* mode2;
        const char* item;
    } cases[] = {
        {"ORACLE\\setup.exe", "ORACLE", "ORACLE\\", "ORACLE数据库驱动"},
        {"SYBASE/sydaase.dll", "SYBASE", "SYBASE/", "SYBASE数据库驱动"},
        {"A/B\\c", "A", "A/", "A数据库驱动"},
        {"setup.exe", "error", "error", "error数据库驱动"},
        {"\\x", "", "\\", "数据库驱动"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DriverDirOf(QString::fromUtf8(c.line), 1), QString::fromUtf8(c.mode1)) << c.line;
        EXPECT_EQ(DriverDirOf(QString::fromUtf8(c.line), 2), QString::fromUtf8(c.mode2)) << c.line;
        EXPECT_EQ(DriverItem(QString::fromUtf8(c.line)), QString::fromUtf8(c.item)) << c.line;
    }
}

// Programs start at index 7. Empty or space-only lines are skipped, the end marker stops the list
// and at most eleven programs are kept. With twelve programs, p11 is dropped; with only the head,
// the list is empty.
TEST(ListFiles, SetupProgramsRunFromLineSevenToTheEndMarkerElevenAtMost) {
    const QStringList head = {"0", "caption", "2", "title", "4", "subtitle", "6"};
    QStringList twelve = head;
    for (int i = 0; i < 12; ++i)
        twelve << QStringLiteral("p%1").arg(i);
    QStringList expected;
    for (int i = 0; i < 11; ++i)
        expected << QStringLiteral("p%1").arg(i);
    EXPECT_EQ(SetupProgramLines(twelve), expected);

    EXPECT_EQ(SetupProgramLines(head + QStringList{"first", "[安装结束]", "after"}), QStringList{"first"});
    EXPECT_EQ(SetupProgramLines(head + QStringList{"first", "", " ", "second"}),
              (QStringList{"first", "second"}));
    EXPECT_EQ(SetupProgramLines(head + QStringList{"first"}), QStringList{"first"});
    EXPECT_EQ(SetupProgramLines(head), QStringList());
}

// Backslashes become slashes, surrounding spaces are trimmed and .. steps are resolved, so a/../b
// gives /opt/zz/b. A result outside the root, an absolute or drive path, ".", ".." and an empty
// line all give an empty string.
TEST(ListFiles, ProgramsStayInsideTheirFolder) {
    const QString root = "/opt/zz/";
    const struct {
        const char* line;
        const char* path;
    } cases[] = {
        {"setup/run.sh", "/opt/zz/setup/run.sh"},
        {"tools\\ORACLE\\setup.exe", "/opt/zz/tools/ORACLE/setup.exe"},
        {"a/../b", "/opt/zz/b"},
        {" run.sh ", "/opt/zz/run.sh"},
        {"../other/run.sh", ""},
        {"a/../../run.sh", ""},
        {"/bin/sh", ""},
        {"\\bin\\sh", ""},
        {"C:\\setup.exe", ""},
        {"..", ""},
        {".", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramPath(root, QString::fromUtf8(c.line)), QString::fromUtf8(c.path)) << c.line;
}
