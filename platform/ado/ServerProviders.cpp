#include "platform/ado/ConnectionString.h"
#include "platform/ado/Providers.h"
#include "platform/ado/QtSqlProvider.h"
#include "platform/text/Exception.h"

#include <QFileInfo>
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

// A data source name cannot carry ";", braces or "=" into the ODBC connection string.
QString CheckedDsn(const QString& value) {
    for (const QChar c : {u';', u'{', u'}', u'='})
        if (value.contains(c))
            throw Exception(QStringLiteral("The ODBC data source name is not valid."));
    return value;
}

// The ODBC connection string for a data source name (Data Source) or for a driver named in
// Extended Properties. A driver must be one registered with unixODBC by name: a driver
// library given as a path, or a file DSN (which can name one), is refused.
QString OdbcConnectString(const ConnectionString& connection) {
    const QString extended = connection.Value(QStringLiteral("Extended Properties"));
    if (!extended.isEmpty()) {
        const ConnectionString odbc = ConnectionString::Parse(extended);
        if (odbc.Contains(QStringLiteral("FILEDSN")) || odbc.Contains(QStringLiteral("SAVEFILE")))
            throw Exception(
                QStringLiteral("File data sources are not supported; use a DSN or a registered driver."));
        if (odbc.Contains(QStringLiteral("DRIVER"))) {
            const QString driver = Unbraced(odbc.Value(QStringLiteral("DRIVER")));
            if (driver.contains(u'/') || driver.contains(u'\\'))
                throw Exception(QStringLiteral(
                    "An ODBC driver given as a path is refused; use a registered driver name."));
            if (!InstalledOdbcDrivers().contains(driver, Qt::CaseInsensitive))
                throw Exception(QStringLiteral("The ODBC driver \"%1\" is not registered.").arg(driver));
        } else if (!odbc.Contains(QStringLiteral("DSN"))) {
            throw Exception(QStringLiteral("The ODBC connection names neither a DSN nor a driver."));
        }
        return extended;
    }
    const QString dsn = connection.Value(QStringLiteral("Data Source"));
    if (dsn.isEmpty())
        throw Exception(QStringLiteral("The connection string names no ODBC data source."));
    return QStringLiteral("DSN=") + CheckedDsn(dsn);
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
    const QString connect = OdbcConnectString(connection);
    const QString name = NewQtSqlConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        db.setDatabaseName(connect);
        db.setUserName(connection.Value(QStringLiteral("User ID")));
        db.setPassword(connection.Value(QStringLiteral("Password")));
    }
    return std::make_unique<QtSqlProvider>(name, QStringLiteral("The ODBC data source"));
}

} // namespace zz::ado
