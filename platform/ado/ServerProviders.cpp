#include "platform/ado/ConnectionString.h"
#include "platform/ado/Providers.h"
#include "platform/ado/QtSqlProvider.h"
#include "platform/text/Exception.h"

#include <QFileInfo>
#include <cstring>
#include <odbcinst.h>

namespace zz::ado {

namespace {

// The driver names registered with unixODBC (odbcinst.ini).
QStringList InstalledOdbcDrivers() {
    char buffer[16384] = {};
    WORD used = 0;
    QStringList names;
    if (!SQLGetInstalledDrivers(buffer, sizeof buffer - 1, &used))
        return names;
    for (const char* name = buffer; *name != '\0'; name += std::strlen(name) + 1)
        names << QString::fromLocal8Bit(name);
    return names;
}

QString Unbraced(const QString& value) {
    const QString v = value.trimmed();
    return v.startsWith(u'{') && v.endsWith(u'}') ? v.mid(1, v.size() - 2) : v;
}

// What the ODBC driver manager is given. Qt's ODBC driver passes a database name that holds
// "DRIVER=" as the ODBC connection string, takes any other name holding ".dsn" as a file
// data source and prefixes the rest with "DSN="; so a DSN goes in as its bare name.
struct OdbcTarget {
    QString databaseName;
    QString user;
    QString password;
};

[[noreturn]] void Refuse(const QString& why) {
    throw Exception(why);
}

// A data source name cannot carry ";", braces, "=" or ".dsn" into the connection string.
QString CheckedDsn(const QString& value) {
    for (const QChar c : {u';', u'{', u'}', u'='})
        if (value.contains(c))
            Refuse(QStringLiteral("The ODBC data source name is not valid."));
    if (value.contains(QLatin1String(".dsn"), Qt::CaseInsensitive))
        Refuse(QStringLiteral("File data sources are not supported; use a DSN or a registered driver."));
    return value;
}

// The ODBC target for a data source name (Data Source, or DSN in Extended Properties) or for
// a driver named in Extended Properties. A driver must be one registered with unixODBC by
// name: a driver library given as a path, or a file DSN (which can name one), is refused.
OdbcTarget Target(const ConnectionString& connection) {
    OdbcTarget target{QString(), connection.Value(QStringLiteral("User ID")),
                      connection.Value(QStringLiteral("Password"))};
    const QString extended = connection.Value(QStringLiteral("Extended Properties"));
    if (extended.isEmpty()) {
        const QString dsn = connection.Value(QStringLiteral("Data Source"));
        if (dsn.isEmpty())
            Refuse(QStringLiteral("The connection string names no ODBC data source."));
        target.databaseName = CheckedDsn(dsn);
        return target;
    }
    const ConnectionString odbc = ConnectionString::Parse(extended);
    if (odbc.Contains(QStringLiteral("FILEDSN")) || odbc.Contains(QStringLiteral("SAVEFILE")) ||
        extended.contains(QLatin1String(".dsn"), Qt::CaseInsensitive))
        Refuse(QStringLiteral("File data sources are not supported; use a DSN or a registered driver."));
    if (odbc.Contains(QStringLiteral("DRIVER"))) {
        const QString driver = Unbraced(odbc.Value(QStringLiteral("DRIVER")));
        if (driver.contains(u'/') || driver.contains(u'\\'))
            Refuse(
                QStringLiteral("An ODBC driver given as a path is refused; use a registered driver name."));
        if (!InstalledOdbcDrivers().contains(driver, Qt::CaseInsensitive))
            Refuse(QStringLiteral("The ODBC driver \"%1\" is not registered.").arg(driver));
        target.databaseName = extended;
        return target;
    }
    if (!odbc.Contains(QStringLiteral("DSN")))
        Refuse(QStringLiteral("The ODBC connection names neither a DSN nor a driver."));
    for (const auto& pair : odbc.Pairs())
        if (!QStringList{"DSN", "UID", "PWD"}.contains(pair.first, Qt::CaseInsensitive))
            Refuse(QStringLiteral("With an ODBC data source name only DSN, UID and PWD can be given."));
    target.databaseName = CheckedDsn(odbc.Value(QStringLiteral("DSN")));
    if (odbc.Contains(QStringLiteral("UID")))
        target.user = odbc.Value(QStringLiteral("UID"));
    if (odbc.Contains(QStringLiteral("PWD")))
        target.password = odbc.Value(QStringLiteral("PWD"));
    return target;
}

} // namespace

std::unique_ptr<Provider> ConnectFirebird(const ConnectionString& connection) {
    const QString path = connection.Value(QStringLiteral("Data Source"));
    if (path.isEmpty())
        throw Exception(QStringLiteral("The connection string names no Data Source."));
    if (!path.contains(u':') && !QFileInfo(path).isFile())
        throw Exception(QStringLiteral("The database file \"%1\" does not exist.").arg(path));
    const QString name = NewQtSqlConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(path);
        const QString user = connection.Value(QStringLiteral("User ID"));
        db.setUserName(user.isEmpty() ? QStringLiteral("SYSDBA") : user);
        db.setPassword(connection.Value(QStringLiteral("Password")));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    }
    return std::make_unique<QtSqlProvider>(name, QStringLiteral("The InterBase database \"%1\"").arg(path));
}

std::unique_ptr<Provider> ConnectOdbc(const ConnectionString& connection) {
    const OdbcTarget target = Target(connection);
    const QString name = NewQtSqlConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        db.setDatabaseName(target.databaseName);
        db.setUserName(target.user);
        db.setPassword(target.password);
    }
    return std::make_unique<QtSqlProvider>(name, QStringLiteral("The ODBC data source"));
}

} // namespace zz::ado
