/*
 * Creates the sample data sources that the provider tests read. Each maker writes the people
 * table, and a zeta table created before it, into one kind of store: an SQLite file through the
 * sqlite3 API, Firebird through isql-fb, FoxPro tables through the dbf writer, a workbook through
 * Python's xlwt, and PostgreSQL through the shared test server. AllSources pairs each maker with
 * the tables, fields, rows and capability flags a reader must find. Makers that start programs go
 * through Run, which fails the test on a nonzero exit. Some state is process-wide: FIREBIRD_LOCK
 * and ODBCINI are set with qputenv, so they must be set before the first attachment or connection
 * that reads them.
 */
#include "platform/ado/tests/Fixtures.h"

#include "platform/ado/ConnectionString.h"
#include "platform/dbf/DbfTable.h"
#include "tests/harness/PgServer.h"
#include "tests/harness/TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace zz::ado::test {

// Starts with "BM" and fills byte i with (i*7 + seed*13) & 0xFF; for seed 1, byte 2 is 27. Because
// 7 is odd, any 256 consecutive indices give every byte value, so the default 600 covers them all.
// Byte 5 is then forced to zero.
QByteArray SamplePhoto(int seed, int size) {
    QByteArray bytes("BM");
    for (int i = 2; i < size; ++i)
        bytes += char((i * 7 + seed * 13) & 0xFF);
    bytes[5] = '\0';
    return bytes;
}

// Row 2 has no photo and a NULL AGE; the non-ASCII name and the apostrophe in O'Brien exercise
// text encoding and quoting.
std::vector<ExpectedRow> PeopleRows() {
    return {{1, QStringLiteral("张三"), SamplePhoto(1), false},
            {2, QStringLiteral("O'Brien"), QByteArray(), true},
            {3, QStringLiteral("Li"), SamplePhoto(3), false}};
}

QStringList PeopleFields() {
    return {"ID", "NAME", "PHOTO", "AGE"};
}

namespace {

void SqliteExec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    // An ASSERT here returns only from this helper, so a failed statement is recorded and the
    // caller goes on.
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
}

// ISC_USER lets isql-fb attach as SYSDBA without a login. Closing the write channel gives the
// program end of input after the script. The wait is capped at 60 seconds, and stdout is returned
// decoded as UTF-8.
QString Run(const QString& program, const QStringList& arguments, const QByteArray& input = QByteArray()) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": "
                                     << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString Hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex());
}

// The statements that insert the people rows into table; a photo goes in as blobLiteral with
// its bytes in hex for "%1".
QString PeopleInserts(const QString& table, const QString& blobLiteral) {
    QString script;
    for (const ExpectedRow& row : PeopleRows())
        script += QStringLiteral("INSERT INTO %1 VALUES (%2, '%3', %4, %5);\n")
                      .arg(table)
                      .arg(row.id)
                      .arg(QString(row.name).replace(u'\'', QStringLiteral("''")))
                      .arg(row.photo.isEmpty() ? QStringLiteral("NULL") : blobLiteral.arg(Hex(row.photo)))
                      .arg(row.nullIsNull ? QStringLiteral("NULL") : QString::number(30 + row.id));
    return script;
}

// What mdb-export, an independent reader, finds in a table of an Access file: the header
// and the first row, binary columns in hex.
QStringList MdbExportLines(const QString& file, const QString& table) {
    // Runs mdb-export with binary columns in hex, parses its CSV output, and prints the header and
    // the first row joined by tabs; the empty parts of the split output are dropped.
    const QString script = QStringLiteral("import csv,subprocess,sys\n"
                                          "out=subprocess.run(['mdb-export','-b','hex',sys.argv[1],sys.argv["
                                          "2]],capture_output=True,text=True).stdout\n"
                                          "rows=list(csv.reader(out.splitlines()))\n"
                                          "print('\\t'.join(rows[0])); print('\\t'.join(rows[1]))\n");
    return Run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file, table})
        .split(u'\n', Qt::SkipEmptyParts);
}

QString CopyData(const QString& name, const QString& folder) {
    const QString target = QDir(folder).filePath(name);
    // QFile::copy does not overwrite, so the target must not already exist. Owner read and write
    // are set so the copy can be written even when the data file is read-only.
    QFile::copy(zz::test::DataDir() + u'/' + name, target);
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
}

Source Access2000() {
    const QString file = zz::test::DataDir() + QStringLiteral("/test2V2000.mdb");
    // The expected row is read from the data file itself, before any test copies it.
    const QStringList lines = MdbExportLines(file, QStringLiteral("MSP_PROJECTS"));
    QStringList header = lines.value(0).split(u'\t');
    const QStringList first = lines.value(1).split(u'\t');
    const QByteArray photo =
        QByteArray::fromHex(first.value(header.indexOf("RESERVED_BINARY_DATA")).toLatin1());
    for (QString& name : header)
        name = name.toUpper();
    return {"Jet4Access",
            [](const QString& folder) {
                return QStringLiteral(
                           "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False")
                    .arg(CopyData(QStringLiteral("test2V2000.mdb"), folder));
            },
            {"MSP_PROJECTS"},
            "MSP_PROJECTS",
            header,
            "PROJ_ID",
            "PROJ_NAME",
            "RESERVED_BINARY_DATA",
            "PROJ_PROP_CATEGORY",
            {{1, QStringLiteral("Project1"), photo, true}},
            false};
}

} // namespace

QString MakeSqliteFile(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    SqliteExec(db,
               "CREATE TABLE zeta (x INTEGER);"
               "CREATE TABLE people (ID INTEGER PRIMARY KEY, NAME VARCHAR(40), PHOTO BLOB, AGE INTEGER);");
    sqlite3_stmt* insert = nullptr;
    // Bound parameters carry the UTF-8 name and the raw photo bytes unchanged; SQLITE_TRANSIENT
    // makes SQLite copy them, since the name buffer ends with each iteration.
    sqlite3_prepare_v2(db, "INSERT INTO people VALUES (?,?,?,?)", -1, &insert, nullptr);
    for (const ExpectedRow& row : PeopleRows()) {
        const QByteArray name = row.name.toUtf8();
        sqlite3_bind_int64(insert, 1, row.id);
        sqlite3_bind_text(insert, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        if (row.photo.isEmpty())
            sqlite3_bind_null(insert, 3);
        else
            sqlite3_bind_blob(insert, 3, row.photo.constData(), int(row.photo.size()), SQLITE_TRANSIENT);
        if (row.nullIsNull)
            sqlite3_bind_null(insert, 4);
        else
            sqlite3_bind_int(insert, 4, 30 + int(row.id));
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        // The reset lets the same prepared statement insert the next row.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return path;
}

void UseOwnFirebirdLocks() {
    // Embedded Firebird keeps its lock files in a folder of this process's own, so the tests
    // do not depend on who made /tmp/firebird. Set before the first attachment, it also
    // reaches isql-fb, which inherits the environment.
    static const QTemporaryDir locks;
    qputenv("FIREBIRD_LOCK", QFile::encodeName(locks.path()));
}

QString MakeFirebirdDatabase(const QString& path) {
    UseOwnFirebirdLocks();
    QString script =
        QStringLiteral("SET NAMES UTF8;\nCREATE DATABASE '%1' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;\n"
                       "CREATE TABLE ZETA (X INTEGER);\n"
                       "CREATE TABLE PEOPLE (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
                       "PHOTO BLOB SUB_TYPE 0, AGE INTEGER);\n")
            .arg(path);
    // Photos go in as x'<hex>' literals in a UTF8 database; the closing COMMIT makes the rows
    // visible to later attachments.
    script += PeopleInserts(QStringLiteral("PEOPLE"), QStringLiteral("x'%1'"));
    script += QStringLiteral("COMMIT;\n");
    // isql-fb reads the whole script from stdin; -q keeps it quiet.
    Run(QStringLiteral("/usr/bin/isql-fb"), {QStringLiteral("-q")}, script.toUtf8());
    return path;
}

QString MakeDbfFolder(const QString& folder) {
    std::vector<std::vector<QVariant>> rows;
    for (const ExpectedRow& row : PeopleRows())
        rows.push_back({QVariant(row.id), QVariant(row.name),
                        row.photo.isEmpty() ? QVariant() : QVariant(row.photo),
                        row.nullIsNull ? QVariant() : QVariant(30 + row.id)});
    dbf::CreateTable(QDir(folder).filePath(QStringLiteral("people.dbf")), dbf::Flavor::FoxPro,
                     {{"ID", 'N', 10, 0}, {"NAME", 'C', 40, 0}, {"PHOTO", 'W', 0, 0}, {"AGE", 'N', 3, 0}},
                     rows);
    // zeta is created with no rows.
    dbf::CreateTable(QDir(folder).filePath(QStringLiteral("zeta.dbf")), dbf::Flavor::FoxPro,
                     {{"X", 'N', 5, 0}});
    return folder;
}

QString MakeWorkbook(const QString& path) {
    // Row 2's AGE is never written, so that cell stays empty. The second, empty sheet gives the
    // workbook a non-ASCII table name, and the sheet has no photo column.
    const QString script = QStringLiteral(
        "import sys, xlwt\n"
        "book = xlwt.Workbook(encoding='utf-8')\n"
        "sheet = book.add_sheet('Sheet1')\n"
        "rows = [('ID', 'NAME', 'AGE'), (1, u'\\u5f20\\u4e09', 31), (2, \"O'Brien\", None), (3, 'Li', 33)]\n"
        "for r, row in enumerate(rows):\n"
        "    for c, value in enumerate(row):\n"
        "        if value is not None:\n"
        "            sheet.write(r, c, value)\n"
        "book.add_sheet(u'\\u540d\\u5355')\n"
        "book.save(sys.argv[1])\n");
    Run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    return path;
}

bool MakePgDatabase() {
    zz::test::PgServer* server = zz::test::PgServer::Shared();
    if (server == nullptr)
        return false;
    // The database name "people" is fixed; PgConnectionString and PgDatabase rely on it.
    server->CreateDatabase(QStringLiteral("people"));
    QString script =
        QStringLiteral("CREATE TABLE zeta (x INTEGER);"
                       "CREATE TABLE people (id INTEGER PRIMARY KEY, name VARCHAR(40), photo BYTEA, "
                       "age INTEGER);");
    // Photos go in as '\x<hex>'::bytea literals.
    script += PeopleInserts(QStringLiteral("people"), QStringLiteral("'\\x%1'::bytea"));
    server->Psql(QStringLiteral("people"), script);
    return true;
}

QString PgConnectionString(const QString& folder, bool throughDriver) {
    // Shared() is dereferenced directly, so callers check MakePgDatabase first, as PgSource's
    // maker does.
    const zz::test::PgServer& server = *zz::test::PgServer::Shared();
    ConnectionString connection;
    connection.Set(QStringLiteral("Provider"), QStringLiteral("MSDASQL"));
    if (throughDriver) {
        connection.Set(QStringLiteral("Driver"), QStringLiteral("{PostgreSQL Unicode}"));
        connection.Set(QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
        connection.Set(QStringLiteral("Port"), QString::number(server.port()));
        connection.Set(QStringLiteral("Database"), QStringLiteral("people"));
    } else {
        // The DSN path writes a data source section naming the same server and port, then connects
        // by its name.
        UseOdbcIni(folder,
                   QStringLiteral("[Pg People]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=%1\n"
                                  "Database=people\n")
                       .arg(server.port()));
        connection.Set(QStringLiteral("DSN"), QStringLiteral("Pg People"));
    }
    connection.Set(QStringLiteral("Uid"), server.user());
    connection.Set(QStringLiteral("Pwd"), server.password());
    return connection.ToString();
}

namespace {

Source PgSource(const char* label, bool throughDriver) {
    // The maker yields an empty string when there is no server. The last three flags mark the
    // source writable, with integer ids, and able to take new tables.
    return {label,
            [throughDriver](const QString& folder) {
                return MakePgDatabase() ? PgConnectionString(folder, throughDriver) : QString();
            },
            {"people", "zeta"},
            "people",
            PeopleFields(),
            "id",
            "name",
            "photo",
            "age",
            PeopleRows(),
            true,
            true,
            true};
}

} // namespace

void UseOdbcIni(const QString& folder, const QString& text) {
    // unixODBC may keep what it read of a file it read before: every text gets a new file.
    static int number = 0;
    const QString ini = QDir(folder).filePath(QStringLiteral("odbc-%1.ini").arg(++number));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    qputenv("ODBCINI", QFile::encodeName(ini));
}

// Fields follow Source's order: label, make, tables, table, fields, id, name, photo and null
// fields, rows, then writable, idIsInteger, takesNewTables, rollsBack and cellsOnly; trailing
// flags left out keep their defaults.
std::vector<Source> AllSources() {
    const std::vector<ExpectedRow> people = PeopleRows();
    return {
        {"JetSqlite",
         [](const QString& folder) {
             return QStringLiteral(
                        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False")
                 .arg(MakeSqliteFile(QDir(folder).filePath(QStringLiteral("people.mdb"))));
         },
         {"zeta", "people"},
         "people",
         PeopleFields(),
         "ID",
         "NAME",
         "PHOTO",
         "AGE",
         people,
         true,
         true,
         true},
        {"Jet3Access",
         [](const QString& folder) {
             // The Access 97 copy has no photo or nullable column, so those field names are empty;
             // its two expected rows have ids 0 and 333333333, and it is marked not writable.
             return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1")
                 .arg(CopyData(QStringLiteral("testV1997.mdb"), folder));
         },
         {"Table1", "Table2", "Table3", "Table4"},
         "Table1",
         {"A", "B", "C", "D", "E", "F", "G", "H", "I"},
         "E",
         "A",
         "",
         "",
         {{0, QStringLiteral("a"), QByteArray(), false},
          {333333333, QStringLiteral("abcdefg"), QByteArray(), false}},
         false},
        Access2000(),
        {"Vfp",
         [](const QString& folder) {
             // FoxPro tables are writable but neither take new tables nor roll back.
             return QStringLiteral("Provider=VFPOLEDB;Data Source=%1;Password=\"\";Collating Sequence=\"\"")
                 .arg(MakeDbfFolder(folder));
         },
         {"people", "zeta"},
         "people",
         PeopleFields(),
         "ID",
         "NAME",
         "PHOTO",
         "AGE",
         people,
         true,
         true,
         false,
         false},
        {"Firebird",
         [](const QString& folder) {
             return QStringLiteral("Provider=IBOLE.Provider.v4;Persist Security Info=False;Data Source=%1")
                 .arg(MakeFirebirdDatabase(QDir(folder).filePath(QStringLiteral("people.gdb"))));
         },
         {"ZETA", "PEOPLE"},
         "PEOPLE",
         PeopleFields(),
         "ID",
         "NAME",
         "PHOTO",
         "AGE",
         people,
         true,
         true,
         true},
        {"Excel",
         [](const QString& folder) {
             // The workbook is not writable, its ids are not integers, and cellsOnly is set; sheet
             // names carry the trailing $ that Jet uses for sheets.
             return QStringLiteral(
                        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Extended Properties=Excel 8.0")
                 .arg(MakeWorkbook(QDir(folder).filePath(QStringLiteral("people.xls"))));
         },
         {QStringLiteral("Sheet1$"), QStringLiteral("名单$")},
         "Sheet1$",
         {"ID", "NAME", "AGE"},
         "ID",
         "NAME",
         "",
         "AGE",
         people,
         false,
         false,
         false,
         false,
         true},
        {"Odbc",
         [](const QString& folder) {
             return QStringLiteral("Provider=MSDASQL.1;Extended Properties=\"Driver={SQLite3};Database=%1\"")
                 .arg(MakeSqliteFile(QDir(folder).filePath(QStringLiteral("people.db"))));
         },
         {"zeta", "people"},
         "people",
         PeopleFields(),
         "ID",
         "NAME",
         "PHOTO",
         "AGE",
         people,
         true,
         true,
         true},
        {"OdbcDsn",
         [](const QString&) {
             // A user data source of its own, in the file that ODBCINI names.
             static QTemporaryDir place;
             // The folder argument is ignored. The static folder is shared across calls, and the
             // database is removed and rebuilt, so each call starts from the original rows.
             const QString database = QDir(place.path()).filePath(QStringLiteral("people.db"));
             UseOdbcIni(place.path(),
                        QStringLiteral("[People Dsn]\nDriver=SQLite3\nDatabase=%1\n").arg(database));
             QFile::remove(database);
             MakeSqliteFile(database);
             return QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Data Source=People Dsn");
         },
         {"zeta", "people"},
         "people",
         PeopleFields(),
         "ID",
         "NAME",
         "PHOTO",
         "AGE",
         people,
         true,
         true,
         true},
        PgSource("PgDriver", true),
        PgSource("PgDsn", false),
    };
}

} // namespace zz::ado::test
