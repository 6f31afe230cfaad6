#include "platform/ado/OdbcString.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/tests/Fixtures.h"
#include "platform/text/Exception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zz::ado {
namespace {

// Two user data sources, one on a driver of each kind of value syntax.
class OdbcString : public ::testing::Test {
protected:
    void SetUp() override {
        test::UseOdbcIni(folder_.path(), QStringLiteral("[Pg Dsn]\nDriver=PostgreSQL Unicode\nServername=h\n"
                                                        "[Lite Dsn]\nDriver=SQLite3\nDatabase=/x.db\n"));
    }
    QTemporaryDir folder_;
};

TEST_F(OdbcString, BuildsTheStringFromParsedKeysInEachDriversSyntax) {
    struct Case {
        const char* connection;
        const char* built;
    };
    const Case cases[] = {
        // PostgreSQL's driver takes braces off the password alone, reading "}}" as "}".
        {"Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=db.example;Port=5432;Database=people;Uid=zz;"
         "Pwd=\"p}w;d\"",
         "DRIVER={PostgreSQL Unicode};SERVER=db.example;PORT=5432;DATABASE=people;UID=zz;PWD={p}}w;d}"},
        {"Provider=MSDASQL;DSN=Pg Dsn;UID=u;PWD=\"a;b\"", "DSN=Pg Dsn;UID=u;PWD={a;b}"},
        // FreeTDS takes braces off every value.
        {"Provider=MSDASQL.1;Extended Properties=\"DRIVER={freetds};Server=h;TDS_Version=5.0;UID={a;b};"
         "PWD={c=d}\"",
         "DRIVER={FreeTDS};SERVER=h;TDS_VERSION=5.0;UID={a;b};PWD={c=d}"},
        // The SQLite drivers know no braces.
        {"Provider=MSDASQL;Extended Properties=\"Driver={SQLite3};Database=/d/a b.db\";User ID=u;Password=p",
         "DRIVER={SQLite3};DATABASE=/d/a b.db;UID=u;PWD=p"},
        {"Provider=MSDASQL.1;Persist Security Info=False;Data Source=Lite Dsn;User ID=u;Password=p",
         "DSN=Lite Dsn;UID=u;PWD=p"},
        // ODBC keys beside the OLE DB ones win over them, those of Extended Properties over both.
        {"Provider=MSDASQL;Data Source=Lite Dsn;Password=old;Initial Catalog=a;Database=b;"
         "Extended Properties=\"DSN=Pg Dsn;PWD=new\"",
         "DSN=Pg Dsn;DATABASE=b;PWD={new}"},
    };
    for (const Case& c : cases) {
        const OdbcConnect odbc = BuildOdbcConnect(ConnectionString::Parse(QString::fromUtf8(c.connection)));
        EXPECT_EQ(odbc.connectString, QString::fromUtf8(c.built)) << c.connection;
    }
}

// A data source that names no driver (none in odbc.ini) has no driver's syntax: its values are
// written bare, and one that a bare reader would split is refused, as for the SQLite drivers.
TEST_F(OdbcString, ADataSourceWithoutADriverTakesNoDriversBraces) {
    EXPECT_THROW(
        BuildOdbcConnect(ConnectionString::Parse(QStringLiteral("Provider=MSDASQL;DSN=No Dsn;PWD=\"a;b\""))),
        Exception);
    EXPECT_EQ(BuildOdbcConnect(ConnectionString::Parse(QStringLiteral("Provider=MSDASQL;DSN=No Dsn;PWD=a")))
                  .connectString,
              QStringLiteral("DSN=No Dsn;PWD=a"));
}

TEST(OdbcPairs, ReadsBracedValuesAndRefusesBrokenOnes) {
    EXPECT_EQ(ParseOdbcPairs(QStringLiteral(" DSN = x ;PWD={a;}}b} ; ;UID=")),
              (QList<QPair<QString, QString>>{{"DSN", "x"}, {"PWD", "a;}b"}, {"UID", ""}}));
    for (const char* text : {"DSN=x;secret", "PWD={secret", "PWD={a}secret;DSN=x"}) {
        try {
            ParseOdbcPairs(QString::fromUtf8(text));
            ADD_FAILURE() << "accepted " << text;
        } catch (const Exception& error) {
            EXPECT_FALSE(error.message().contains(QLatin1String("secret"))) << error.message().toStdString();
        }
    }
}

// Every string that could make a driver manager or a driver load a library, write a file or
// reach another database: each is refused or reaches only what it names, and afterwards no
// library left its mark, no file was added to the folder and the database is as it was.
TEST_F(OdbcString, NoValueLoadsALibraryWritesAFileOrChangesWhatIsReached) {
    const QString mark = folder_.filePath(QStringLiteral("mark"));
    qputenv("ZZ_MARK_FILE", QFile::encodeName(mark));
    const QString library = QStringLiteral(ZZ_MARK_LIBRARY);
    const QString database = test::MakeSqliteFile(folder_.filePath(QStringLiteral("people.db")));
    test::UseOdbcIni(folder_.path(),
                     QStringLiteral("[Lite Dsn]\nDriver=SQLite3\nDatabase=%1\n").arg(database));
    const QString fileDsn = folder_.filePath(QStringLiteral("evil.dsn"));
    QFile dsn(fileDsn);
    ASSERT_TRUE(dsn.open(QIODevice::WriteOnly));
    dsn.write(QStringLiteral("[ODBC]\nDRIVER=%1\n").arg(library).toUtf8());
    dsn.close();
    const QString dump = folder_.filePath(QStringLiteral("dump"));
    const QString saved = folder_.filePath(QStringLiteral("saved"));
    QFile file(database);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    auto listing = [&] {
        return QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
    };
    const std::string files = listing();

    const QString cases[] = {
        "Extended Properties=\"DRIVER={SQLite3};Database=<db>\";User ID=\"x;DRIVER=<lib>\"",
        "Extended Properties=\"DRIVER={SQLite3};Database=<db>;LoadExt=<lib>\"",
        "Driver={SQLite3};Database=<db>;LoadExt=<lib>",
        "Data Source=Lite Dsn;Password=\"x;LoadExt=<lib>\"",
        "Data Source=\"Lite Dsn;Driver=<lib>\"",
        "Driver=<lib>",
        "Extended Properties=\"DRIVER=<lib>\"",
        "Extended Properties=\"FILEDSN=<filedsn>\"",
        "Extended Properties=\"DSN=Lite Dsn;SAVEFILE=<saved>\"",
        "Extended Properties=\"DRIVER={FreeTDS};Server=127.0.0.1;Port=1;DumpFile=<dump>\"",
        // FreeTDS reads braces but not "}}": a doubled brace would end the value there.
        "Driver={FreeTDS};Server=127.0.0.1;Port=1;Uid=\"x}};DumpFile=<dump>\"",
        "Driver={FreeTDS};Server=127.0.0.1;Port=1;Pwd=\"{x;DumpFile=<dump>}\"",
        // PostgreSQL's driver reads "}}": the password stays one value.
        "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=1;Pwd=\"a}};Driver=<lib>;Port=2\"",
        "Extended Properties=\"DSN=Lite Dsn;DMConnAttr={[105]=<dump>}\"",
    };
    for (QString text : cases) {
        text.replace(QLatin1String("<filedsn>"), fileDsn)
            .replace(QLatin1String("<saved>"), saved)
            .replace(QLatin1String("<dump>"), dump)
            .replace(QLatin1String("<lib>"), library)
            .replace(QLatin1String("<db>"), database);
        TADOConnection connection;
        connection.SetConnectionString(QStringLiteral("Provider=MSDASQL;") + text);
        try {
            connection.Open();
        } catch (const Exception&) {
        }
        EXPECT_FALSE(QFile::exists(mark)) << "a library was loaded: " << text.toStdString();
        EXPECT_EQ(listing(), files) << text.toStdString();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

} // namespace
} // namespace zz::ado
