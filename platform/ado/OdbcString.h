#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The ODBC connection string of an "MSDASQL" connection, built by us from parsed keys, so
// that no value can add a key of its own (a driver library, a log file, an extension to load).
namespace zz::ado {

class ConnectionString;

struct OdbcConnect {
    // The whole string the driver manager receives.
    QString connectString;
    // What Qt's ODBC driver is given as its database name so that it hands connectString on
    // unchanged.
    QString databaseName;
    // The password inside connectString, to keep out of error messages.
    QString password;
};

// The ODBC string for connection, which names a data source ("Data Source=name", "DSN=name")
// or a driver registered with unixODBC ("Driver={PostgreSQL Unicode};Server=...") directly or
// inside "Extended Properties", with "User ID"/"UID" and "Password"/"PWD". Only the keys of
// an allow-list are passed on. Raises zz::Exception for any other key (naming it), a driver
// given as a path or not registered, a file data source, or a value the driver would read
// differently from us; no message quotes a value.
OdbcConnect BuildOdbcConnect(const ConnectionString& connection);

// The pairs of a string in ODBC syntax: "key=value" separated by ";", a value in braces may
// hold ";" and stands for "}" with "}}". Raises zz::Exception for an entry without "=" or an
// unclosed brace.
QList<QPair<QString, QString>> ParseOdbcPairs(const QString& text);

} // namespace zz::ado
