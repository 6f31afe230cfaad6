/*
 * Round-trip tests for the title file and its key. A record is filled with SetFieldText,
 * enciphered with a key by EncipherTitle, written to disk, and read back through ReadTitleFile and
 * FieldText. The tests also check the key read from the INI setting by ReadKeySetting, and the
 * errors that LoadTitle raises for a missing or wrongly sized file or key. A separate case checks
 * that a FIFO standing in for either file fails at once instead of blocking the read.
 */
#include "shell/toolbox/TitleFile.h"

#include "platform/text/Exception.h"
#include "platform/text/IniFile.h"
#include "tests/harness/Files.h"
#include "tests/harness/NoHang.h"
#include "tests/harness/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

using namespace toolbox;

namespace {

// Twelve bytes, the one key length LoadTitle accepts in the last test, where 11 and 13 characters
// are refused.
const QByteArray kKey = "abcdefghijkl";

// The ASSERT returns from Write only, not from the calling test, so a failed open leaves the test
// to fail on the later read instead.
void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Zeroing every byte makes each field read back as empty until it is set, which the MainCaption
// check after the round trip relies on.
TitleRecord Blank() {
    TitleRecord record;
    std::memset(&record, 0, sizeof record);
    return record;
}

} // namespace

TEST(TitleFile, TheDeliveredFileDeciphersWithTheDeliveredKey) {
    // Each field is compared with its value under the "title" section of these texts, so the
    // delivered file and key must reproduce them exactly.
    const QString texts = QStringLiteral(ZZ_TITLE_TEXTS); // the delivered texts, in GB18030
    const QByteArray key = ReadKeySetting(zz::test::BinDir() + "/toolbox.ini");
    const TitleRecord record = ReadTitleFile(zz::test::BinDir() + "/printsys.conf", key);
    EXPECT_EQ(FieldText(record.MainCaption), QStringLiteral("证照批量处理工具"));
    const struct {
        const char* name;
        QString value;
    } fields[] = {{"MainCaption", FieldText(record.MainCaption)},
                  {"AboutTitle", FieldText(record.AboutTitle)},
                  {"AboutText", FieldText(record.AboutText)},
                  {"LinkCaption", FieldText(record.LinkCaption)},
                  {"LinkUrl", FieldText(record.LinkUrl)}};
    for (const auto& field : fields) {
        EXPECT_FALSE(field.value.isEmpty()) << field.name;
        EXPECT_EQ(field.value, zz::text::GetPrivateProfileString("title", field.name, "", texts))
            << field.name;
    }
}

TEST(TitleFile, FieldsEndAtTheirFirstZeroByteOrAtTheirEnd) {
    TitleRecord record = Blank();
    // This text fills AboutText with no room for a terminating zero, so it checks that a field may
    // run to its last byte.
    const QString full = QString(50, QChar(0x8BC1)); // 50 characters of 2 bytes fill 100 bytes
    ASSERT_TRUE(SetFieldText(record.AboutText, full));
    ASSERT_TRUE(SetFieldText(record.LinkCaption, QStringLiteral("说明")));
    // With no zero byte at all, the field reads back as its sizeof bytes of 'x', which is 50 here.
    std::memset(record.LinkUrl, 'x', sizeof record.LinkUrl);

    QTemporaryDir dir;
    Write(dir.filePath("printsys.conf"), EncipherTitle(record, kKey));
    const TitleRecord back = ReadTitleFile(dir.filePath("printsys.conf"), kKey);
    EXPECT_EQ(FieldText(back.AboutText), full);
    EXPECT_EQ(FieldText(back.LinkCaption), QStringLiteral("说明"));
    EXPECT_EQ(FieldText(back.LinkUrl), QString(50, u'x'));
    EXPECT_EQ(FieldText(back.MainCaption), QString());

    // Twenty-six two-byte characters make 52 bytes, which LinkCaption cannot hold. SetFieldText
    // then returns false and leaves the field's old text in place.
    EXPECT_FALSE(SetFieldText(record.LinkCaption, QString(26, QChar(0x8BC1))));
    EXPECT_EQ(FieldText(record.LinkCaption), QStringLiteral("说明"));

    // These names' GB18030 bytes are also valid UTF-8, so reading them back unchanged shows that
    // FieldText decodes the field as GB18030 and does not guess the encoding.
    for (const QString& name : zz::test::NamesValidInBothEncodings()) {
        ASSERT_TRUE(SetFieldText(record.MainCaption, name));
        Write(dir.filePath("printsys.conf"), EncipherTitle(record, kKey));
        EXPECT_EQ(FieldText(ReadTitleFile(dir.filePath("printsys.conf"), kKey).MainCaption), name);
    }
}

TEST(TitleFile, ReadOnlyFilesAreRead) {
    QTemporaryDir dir;
    TitleRecord record = Blank();
    ASSERT_TRUE(SetFieldText(record.MainCaption, QStringLiteral("标题")));
    const QString path = dir.filePath("printsys.conf");
    Write(path, EncipherTitle(record, kKey));
    // With only owner read permission left, the read succeeds only if ReadTitleFile opens the file
    // for reading alone.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    EXPECT_EQ(FieldText(ReadTitleFile(path, kKey).MainCaption), QStringLiteral("标题"));
}

TEST(TitleFile, FifosInPlaceOfTheFilesAreRefusedWithoutWaiting) {
    QTemporaryDir dir;
    for (const QString& name : {kTitleFileName, kKeySettingFileName})
        zz::test::MakeFifo(dir.filePath(name));
    // If either read blocks on its FIFO for a minute, the second lambda opens each FIFO's writing
    // end, so the test fails instead of hanging.
    zz::test::ReturnsWithoutBlocking(
        [&] {
            EXPECT_THROW(ReadKeySetting(dir.filePath(kKeySettingFileName)), zz::Exception);
            EXPECT_THROW(ReadTitleFile(dir.filePath(kTitleFileName), kKey), zz::Exception);
        },
        [&] {
            for (const QString& name : {kTitleFileName, kKeySettingFileName})
                zz::test::ReleaseFifo(dir.filePath(name));
        });
}

TEST(TitleFile, UnusableFilesAndKeysAreReportedByName) {
    QTemporaryDir dir;
    const QString title = dir.filePath("printsys.conf");
    const QString setting = dir.filePath("toolbox.ini");
    struct Case {
        const char* what;
        // Wrong title sizes are 399 and 401 bytes around the accepted 400. The key cases use a
        // valid 400-byte title, so only the key can be at fault.
        QByteArray titleBytes; // empty: no title file
        QByteArray settingText;
        QString expected;
    } cases[] = {
        {"no title file", {}, "[printsys.conf]\nkey=abcdefghijkl\n", "无法读取标题文件"},
        {"short title file", QByteArray(399, 'a'), "[printsys.conf]\nkey=abcdefghijkl\n", "标题文件已损坏"},
        {"long title file", QByteArray(401, 'a'), "[printsys.conf]\nkey=abcdefghijkl\n", "标题文件已损坏"},
        {"no key", QByteArray(400, 'a'), "[printsys.conf]\n", "密钥设置无效"},
        {"short key", QByteArray(400, 'a'), "[printsys.conf]\nkey=abcdefghijk\n", "密钥设置无效"},
        {"long key", QByteArray(400, 'a'), "[printsys.conf]\nkey=abcdefghijklm\n", "密钥设置无效"},
    };
    for (const Case& c : cases) {
        // Each case starts without a title file, so an earlier case's file cannot stand in for a
        // missing one.
        QFile::remove(title);
        if (!c.titleBytes.isEmpty())
            Write(title, c.titleBytes);
        Write(setting, c.settingText);
        try {
            LoadTitle(dir.path() + "/");
            // Reached only when LoadTitle returned instead of throwing.
            ADD_FAILURE() << c.what;
        } catch (const zz::Exception& e) {
            EXPECT_TRUE(e.message().contains(c.expected)) << c.what << ": " << e.message().toStdString();
        }
    }
}
