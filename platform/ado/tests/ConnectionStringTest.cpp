/*
 * Checks connection strings and data link files, then what a connection does with them. Parse
 * turns text into ordered key and value pairs, and its errors must never echo the text, since a
 * password may be in it; Value, Set, Remove and ToString must round-trip. Data links are encoded
 * as UTF-16 with a byte-order mark and a fixed header, written with owner-only permissions, and
 * read back only from small regular files. The connection tests open folders, data links and bad
 * strings, and expect failures that name the file or key and never show the word secret planted in
 * them.
 */
#include "platform/ado/ConnectionString.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Query.h"
#include "platform/ado/tests/Fixtures.h"
#include "platform/text/Exception.h"
#include "tests/harness/NoHang.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zz::ado {
namespace {

// One parse case: the text, and the pairs it must give, in order.
struct ParseCase {
    const char* text;
    QList<QPair<QString, QString>> pairs;
};

TEST(ConnectionString, ParsesKeysAndValuesAsOleDbWritesThem) {
    // Values may be quoted with double or single quotes, a doubled quote standing for one, so ';'
    // and '=' inside them are kept. Empty parts between semicolons are skipped and spaces around
    // keys and values trimmed. '==' in a key is one '=', so 'a==b=c' gives key 'a=b'. A key
    // repeated in another case keeps its first spelling and its last value, so 'Key=1;key=2' gives
    // Key=2.
    const ParseCase cases[] = {
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/a b.mdb;Persist Security Info=False",
         {{"Provider", "Microsoft.Jet.OLEDB.4.0"},
          {"Data Source", "/d/a b.mdb"},
          {"Persist Security Info", "False"}}},
        {"Provider=VFPOLEDB;Data Source=/d;Password=\"\";Collating Sequence=\"\"",
         {{"Provider", "VFPOLEDB"}, {"Data Source", "/d"}, {"Password", ""}, {"Collating Sequence", ""}}},
        {"  Provider = MSDASQL.1 ;;Extended Properties=\"DSN=x;UID=y\"; ",
         {{"Provider", "MSDASQL.1"}, {"Extended Properties", "DSN=x;UID=y"}}},
        {"Password='it''s;=';User ID=\"say \"\"hi\"\"\"",
         {{"Password", "it's;="}, {"User ID", "say \"hi\""}}},
        {"a==b=c", {{"a=b", "c"}}},
        {"Key=1;key=2", {{"Key", "2"}}},
        {"Data Source=", {{"Data Source", ""}}},
        {"", {}},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(ConnectionString::Parse(QString::fromUtf8(c.text)).Pairs(), c.pairs) << c.text;
}

TEST(ConnectionString, RefusesMalformedTextWithoutShowingValues) {
    // The cases are a key without '=', an empty key, an unclosed quote, text after a closing
    // quote, and a stray part after a value. Several put 'secret' in a value or in the malformed
    // part itself, so the message must show neither.
    const char* cases[] = {"Provider",
                           "Provider=x;Password",
                           "=x",
                           "Password=\"secret",
                           "Password=\"a\"secret;x=1",
                           "Password='secret",
                           "Password=abc;secret",
                           "Password=abc;secret=\"x",
                           "Password=abc;secret='x'y"};
    for (const char* text : cases) {
        try {
            ConnectionString::Parse(QString::fromUtf8(text));
            ADD_FAILURE() << "accepted " << text;
        } catch (const Exception& error) {
            EXPECT_FALSE(error.message().contains(QLatin1String("secret"))) << error.message().toStdString();
        }
    }
}

TEST(ConnectionString, LooksUpKeysIgnoringCaseAndRoundTrips) {
    // Keys are matched without regard to case; a missing key gives a null string rather than
    // throwing.
    ConnectionString connection = ConnectionString::Parse(QStringLiteral("PROVIDER=VFPOLEDB;data source=/x"));
    EXPECT_EQ(connection.Value(QStringLiteral("Provider")), QStringLiteral("VFPOLEDB"));
    EXPECT_EQ(connection.Value(QStringLiteral("Data Source")), QStringLiteral("/x"));
    EXPECT_EQ(connection.Value(QStringLiteral("Password")), QString());
    // This value needs quoting (spaces at both ends, ';' and both quote marks), and the next key
    // holds '=', so ToString must escape both for Parse to give back the same pairs.
    connection.Set(QStringLiteral("Password"), QStringLiteral(" a;\"b' "));
    connection.Set(QStringLiteral("k=y"), QStringLiteral("v"));
    connection.Remove(QStringLiteral("DATA SOURCE"));
    EXPECT_EQ(ConnectionString::Parse(connection.ToString()).Pairs(), connection.Pairs());
    EXPECT_FALSE(connection.Contains(QStringLiteral("Data Source")));
}

TEST(DataLink, WritesUtf16WithMarkHeaderAndCommentAndReadsItBack) {
    const QString text = QStringLiteral("Provider=IBOLE.Provider.v4;Data Source=/数据/a.gdb;Password=x");
    // The bytes are the FF FE mark, then the header line, the comment line and the string, each
    // ended by CRLF, all in UTF-16 little-endian.
    const QByteArray bytes = EncodeDataLink(text);
    const QString expected =
        QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n") + text +
        QStringLiteral("\r\n");
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    EXPECT_EQ(
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2),
        expected);
    EXPECT_EQ(DecodeDataLink(bytes), text);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("link.udl"));
    WriteDataLink(path, text);
    struct stat status {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &status), 0);
    // Only the owner may read or write the file, since a data link can hold a password.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadDataLink(path), text);
}

TEST(DataLink, RefusesWhatIsNotADataLink) {
    // An empty string encodes without error but must be refused when decoded.
    QByteArray noString = EncodeDataLink(QString());
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("[oledb]\r\nProvider=x\r\n"), // no byte-order mark
        EncodeDataLink(QStringLiteral("x")).replace("[\0o\0l\0e\0d\0b\0]", 14, "[\0x\0x\0x\0x\0x\0]", 14),
        noString,
        QByteArray("\xFF\xFE\x00", 3), // a half character
    };
    for (const QByteArray& bytes : cases)
        EXPECT_THROW(DecodeDataLink(bytes), Exception) << bytes.toHex().toStdString();
    EXPECT_THROW(ReadDataLink(QStringLiteral("/nonexistent/x.udl")), Exception);
    // A string holding a line break is refused already when encoding.
    EXPECT_THROW(EncodeDataLink(QStringLiteral("Provider=MSDASQL\nData Source=x")), Exception);
}

// A data link that is a FIFO, a device, a folder, a link to one or larger than any data link
// is refused at once; reading it could block or fill memory.
TEST(DataLink, ReadsOnlyARegularFileOfAtMost64KiB) {
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("fifo.udl"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // zero.udl is a symbolic link to /dev/zero, a device that never ends.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), folder.filePath(QStringLiteral("zero.udl"))));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.udl")));
    const QString text = QStringLiteral("Provider=VFPOLEDB;Data Source=/x");
    // The comment line is 33795 characters, 67590 bytes in UTF-16, above 64 KiB. DecodeDataLink
    // still accepts the enlarged bytes, so only ReadDataLink's size check can refuse big.udl.
    const QString comment = u';' + QString(33 * 1024, u'x') + QStringLiteral("\r\n");
    const QByteArray big = EncodeDataLink(text).insert(
        2, QByteArray(reinterpret_cast<const char*>(comment.utf16()), comment.size() * 2));
    ASSERT_EQ(DecodeDataLink(big), text);
    QFile file(folder.filePath(QStringLiteral("big.udl")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(big);
    file.close();

    // Each file must fail without hanging; the second function releases a reader blocked on the
    // FIFO.
    for (const char* name : {"fifo.udl", "zero.udl", "folder.udl", "big.udl"})
        zz::test::ReturnsWithoutBlocking(
            [&] {
                EXPECT_THROW(ReadDataLink(folder.filePath(QString::fromLatin1(name))), Exception) << name;
            },
            [&] { close(open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK)); });

    WriteDataLink(folder.filePath(QStringLiteral("good.udl")), text);
    // A symbolic link to a regular data link is followed and read normally.
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("good.udl")),
                            folder.filePath(QStringLiteral("link.udl"))));
    EXPECT_EQ(ReadDataLink(folder.filePath(QStringLiteral("link.udl"))), text);
}

// A tool's link connection names its copy of a data link in a private folder: a failure names
// the file by its name, never the folder it lies in.
TEST(DataLink, FailuresNameTheFileNotItsFolder) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.udl")));
    const QString outer = folder.filePath(QStringLiteral("outer.udl"));
    // outer.udl names a second data link in its File Name, which must be refused.
    WriteDataLink(outer, QStringLiteral("File Name=") + folder.filePath(QStringLiteral("inner.udl")));
    const std::pair<QString, QString> cases[] = {
        {folder.filePath(QStringLiteral("missing.udl")), "无法打开数据链接文件“missing.udl”：文件不存在。"},
        {folder.filePath(QStringLiteral("folder.udl")), "无法打开数据链接文件“folder.udl”：它不是普通文件。"},
        {outer, "数据链接文件“outer.udl”又指向另一个数据链接文件。"},
    };
    // Messages are compared whole, so the temporary folder's path must not appear in any of them.
    for (const auto& [link, says] : cases) {
        TADOConnection connection;
        connection.SetConnectionString(QStringLiteral("FILE NAME=") + link);
        try {
            connection.Open();
            ADD_FAILURE() << "connected through " << link.toStdString();
        } catch (const Exception& error) {
            EXPECT_EQ(error.message(), says);
        }
    }
}

// In a folder of tables, a damaged one or one named as the SQL engine reserves is listed but
// unusable, with an error naming it; the other tables open.
TEST(Connection, OneUnusableTableOfAFolderLeavesTheOthersOpen) {
    QTemporaryDir folder;
    test::MakeDbfFolder(folder.path());
    // Copying zeta to sqlite_x gives a valid table whose name starts with the prefix SQLite
    // reserves for itself.
    QFile::copy(QDir(folder.path()).filePath(QStringLiteral("zeta.dbf")),
                QDir(folder.path()).filePath(QStringLiteral("sqlite_x.dbf")));
    QFile table(QDir(folder.path()).filePath(QStringLiteral("people.dbf")));
    table.resize(40); // the header cut inside its field list
    TADOConnection connection;
    connection.SetConnectionString(QStringLiteral("Provider=VFPOLEDB;Data Source=") + folder.path());
    // All three tables are listed even though two of them cannot be opened.
    EXPECT_EQ(connection.GetTableNames(), QStringList({"people", "sqlite_x", "zeta"}));
    for (const QString name : {"people", "sqlite_x"}) {
        TADOTable unusable;
        unusable.SetConnection(&connection);
        unusable.SetTableName(name);
        try {
            unusable.Open();
            ADD_FAILURE() << "opened " << name.toStdString();
        } catch (const Exception& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("表“%1”").arg(name)))
                << error.message().toStdString();
        }
        // Asking for an unusable table's field names throws as well.
        EXPECT_THROW(connection.GetFieldNames(name), Exception);
    }
    // The intact table still opens on the same connection.
    TADOTable zeta;
    zeta.SetConnection(&connection);
    zeta.SetTableName(QStringLiteral("zeta"));
    zeta.Open();
    EXPECT_TRUE(zeta.Active());
}

TEST(Connection, ConnectsThroughADataLinkFile) {
    QTemporaryDir folder;
    // A SQLite database written under an .mdb name, opened here through a Jet connection string
    // held in the data link.
    const QString database = test::MakeSqliteFile(folder.filePath(QStringLiteral("people.mdb")));
    const QString link = folder.filePath(QStringLiteral("people.udl"));
    WriteDataLink(link, QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + database);
    TADOConnection connection;
    connection.SetConnectionString(QStringLiteral("FILE NAME=") + link);
    EXPECT_EQ(connection.GetTableNames(), QStringList({"zeta", "people"}));

    // A data link naming a data link, here itself, must fail on Open and leave the connection
    // closed.
    WriteDataLink(link, QStringLiteral("File Name=") + link);
    connection.SetConnectionString(QStringLiteral("FILE NAME=") + link);
    EXPECT_THROW(connection.Open(), Exception);
    EXPECT_FALSE(connection.Connected());
}

TEST(Connection, RefusesUnknownProvidersAndBadSourcesByName) {
    QTemporaryDir folder;
    QFile text(folder.filePath(QStringLiteral("notes.mdb")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some text, not a database");
    text.close();
    QFile truncated(folder.filePath(QStringLiteral("cut.mdb")));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    // Twenty bytes that begin like a database and end there.
    truncated.write(QByteArray("\0\1\0\0Standard Jet DB\0", 20));
    truncated.close();
    QFile workbook(test::MakeWorkbook(folder.filePath(QStringLiteral("cut.xls"))));
    // Halving the workbook leaves a file that starts as one but cannot be read to the end.
    workbook.resize(workbook.size() / 2);

    struct Case {
        QString connection;
        QString mentioned;
    };
    // Every case carries the word secret, in a password, a driver path or an ODBC value. Each
    // message must instead name what is wrong: the provider, the file, the missing key, or the
    // refused keyword, quoted in upper case as “LOADEXT” and “PWD”.
    const Case cases[] = {
        {"Provider=SQLOLEDB;Data Source=server;Password=secret", "SQLOLEDB"},
        {"Data Source=/x.mdb;Password=secret", "没有给出 Provider"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/nonexistent/a.mdb;Password=secret", "a.mdb"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Password=secret", "Data Source"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Password=secret;Data Source=" + text.fileName(), "notes.mdb"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Password=secret;Data Source=" + truncated.fileName(), "cut.mdb"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Extended Properties=Excel 8.0;Password=secret;Data Source=" +
             text.fileName(),
         "notes.mdb"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Extended Properties=\"Excel 8.0;HDR=Yes\";Password=secret;Data "
         "Source=" +
             workbook.fileName(),
         "cut.xls"},
        {"Provider=VFPOLEDB;Password=secret;Data Source=/nonexistent/folder", "folder"},
        {"Provider=IBOLE.Provider.v4;Password=secret;Data Source=" + text.fileName(), "notes.mdb"},
        {"Provider=MSDASQL;Password=secret;Extended Properties=\"Driver=/usr/lib/secret.so\"", "路径"},
        {"Provider=MSDASQL;Password=secret;Extended Properties=\"Driver={No Such Driver}\"",
         "No Such Driver"},
        {"Provider=MSDASQL;Password=secret;Extended Properties=\"FILEDSN=/tmp/x.dsn\"", "文件数据源"},
        {"Provider=MSDASQL;Password=secret;Data Source=nosuchdsn", "ODBC"},
        {"Provider=MSDASQL;Password=secret;Data Source=../x.dsn", "“.dsn”"},
        {"Provider=MSDASQL;Password=secret;Data Source=\"a;DRIVER=/tmp/evil.so\"", "“DSN”"},
        {"Provider=MSDASQL;Password=secret;Extended Properties=\"DSN=x;DRIVER2=y\"", "“DRIVER2”"},
        {"Provider=MSDASQL;Extended Properties=\"DSN=x;LoadExt=secret\"", "“LOADEXT”"},
        {"Provider=MSDASQL;Driver={SQLite3};Database=/x.db;Pwd=\"a;secret\"", "“PWD”"},
        {"Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=1;Uid=\"u{secret\"", "“UID”"},
        {"Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=1;Uid=u;Pwd=secret", "ODBC"},
        {"Provider=MSDASQL;Password=secret;Data Source=x;Driver={SQLite3}", "同时"},
        {"Provider=MSDASQL;Password=secret", "没有给出 ODBC 数据源"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Password=\"secret", "格式有误"},
    };
    for (const Case& c : cases) {
        TADOConnection connection;
        connection.SetConnectionString(c.connection);
        try {
            connection.Open();
            ADD_FAILURE() << "connected: " << c.connection.toStdString();
        } catch (const Exception& error) {
            EXPECT_TRUE(error.message().contains(c.mentioned)) << error.message().toStdString();
            EXPECT_FALSE(error.message().contains(QLatin1String("secret"))) << error.message().toStdString();
        }
        // A failed Open leaves the connection closed.
        EXPECT_FALSE(connection.Connected());
    }
    EXPECT_EQ(ProviderNames().size(), 6);
}

} // namespace
} // namespace zz::ado
