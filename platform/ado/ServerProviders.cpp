/*
 * Opens Firebird and ODBC sources through Qt SQL drivers: each function turns the connection
 * string's values into a Qt SQL connection registered under a fresh name, then hands that name, a
 * description and the password to a QtSqlProvider, which works through the connection from then
 * on.
 */
#include "platform/ado/ConnectionString.h"
#include "platform/ado/OdbcString.h"
#include "platform/ado/Providers.h"
#include "platform/ado/QtSqlProvider.h"
#include "platform/text/Exception.h"

#include <QFileInfo>

namespace zz::ado {

std::unique_ptr<Provider> ConnectFirebird(const ConnectionString& connection) {
    const QString path = connection.Value(QStringLiteral("Data Source"));
    if (path.isEmpty())
        throw Exception(NoDataSourceMessage());
    // A path with a colon is passed on unchecked; any other must name an existing file, so a
    // mistyped path fails here with its own message.
    if (!path.contains(u':') && !QFileInfo(path).isFile())
        throw Exception(MissingDatabaseFileMessage(path));
    const QString name = NewQtSqlConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(path);
        const QString user = connection.Value(QStringLiteral("User ID"));
        // An empty User ID falls back to SYSDBA.
        db.setUserName(user.isEmpty() ? QStringLiteral("SYSDBA") : user);
        db.setPassword(connection.Value(QStringLiteral("Password")));
        // Asks for text in UTF-8.
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    }
    return std::make_unique<QtSqlProvider>(name, QStringLiteral("InterBase 数据库“%1”").arg(path),
                                           connection.Value(QStringLiteral("Password")));
}

std::unique_ptr<Provider> ConnectOdbc(const ConnectionString& connection) {
    const OdbcConnect odbc = BuildOdbcConnect(connection);
    const QString name = NewQtSqlConnectionName();
    {
        // No user name or password: Qt would append them unescaped; they are in the string.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        // The whole ODBC string, password included, serves as the database name.
        db.setDatabaseName(odbc.databaseName);
    }
    return std::make_unique<QtSqlProvider>(name, QStringLiteral("ODBC 数据源"), odbc.password);
}

} // namespace zz::ado
