/*
 * Tests GetPrivateProfileString against INI files written as GB18030 bytes. Section and key names
 * match without regard to case. Blanks around keys and values and one pair of quotes around a
 * value are dropped. A missing key, section or file yields the caller's default. A FIFO counts as
 * a missing file instead of blocking the read.
 */
#include "platform/text/IniFile.h"
#include "platform/text/Text.h"
#include "tests/harness/Files.h"
#include "tests/harness/NoHang.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zz::text::GetPrivateProfileString;

TEST(IniFile, FollowsTheWindowsLookupRules) {
    QTemporaryDir dir;
    const QString path = dir.filePath("sizes.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file has CRLF line ends. The leading blank before Width and the quoted values for height
    // and width are what the first cases check.
    f.write(
        zz::text::EncodeGb18030(QString::fromUtf8("[Default]\r\n Width = 25 \r\nheight=\"35\"\r\nempty=\r\n"
                                                  "[one]\r\nwidth='22'\r\n名称=一寸\r\n")));
    f.close();
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"default", "WIDTH", "25"}, {"DEFAULT", "height", "35"}, {"default", "empty", ""},
        {"one", "width", "22"},     {"one", "height", "dflt"},   {"two", "width", "dflt"},
    };
    // All cases share one assertion, so the stream message names the failing section and key.
    for (const Case& c : cases)
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "dflt", path).toStdString(), c.expected)
            << c.section << "/" << c.key;
    EXPECT_EQ(GetPrivateProfileString("one", QString::fromUtf8("名称"), "", path), QString::fromUtf8("一寸"));
    // A file that does not exist gives the default, the same as an absent key.
    EXPECT_EQ(GetPrivateProfileString("one", "width", "dflt", dir.filePath("missing.ini")), "dflt");
}

TEST(IniFile, ValuesReadBackAsWrittenAndAFifoCountsAsMissing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("names.ini");
    for (const QString& name : zz::test::NamesValidInBothEncodings()) {
        zz::test::WriteBytes(
            path, zz::text::EncodeGb18030(QStringLiteral("[名称]\r\nfolder=/home/u/%1/\r\n").arg(name)));
        EXPECT_EQ(GetPrivateProfileString(QStringLiteral("名称"), "folder", "", path),
                  "/home/u/" + name + "/")
            << name.toStdString();
    }
    const QString fifo = dir.filePath("mvtool_picrename.ini");
    zz::test::MakeFifo(fifo);
    // The second lambda is the one that releases the FIFO, so a read that does block can still
    // end.
    zz::test::ReturnsWithoutBlocking(
        [&] { EXPECT_EQ(GetPrivateProfileString("s", "k", "dflt", fifo), "dflt"); },
        [&] { zz::test::ReleaseFifo(fifo); });
}
