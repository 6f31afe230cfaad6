#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace zz::ado {

class Provider;

// The OLE DB providers a connection string may name; any other fails to connect.
QStringList ProviderNames();

// A connection to one data source, named by an OLE DB connection string (or by
// "FILE NAME=x.udl", a data link file holding one). Errors are raised as zz::Exception with a
// message that names the provider or the file but never shows a password.
class TADOConnection : public QObject {
    Q_OBJECT

public:
    explicit TADOConnection(QObject* parent = nullptr);
    ~TADOConnection() override;

    const QString& ConnectionString() const { return connectionString_; }
    // Disconnects first when connected.
    void SetConnectionString(const QString& text);

    // Connects; does nothing when connected. Raises zz::Exception when the string is
    // malformed, names no provider of the whitelist, or the data source cannot be opened.
    void Open();
    // Disconnects and closes every data set opened on the connection.
    void Close();
    bool Connected() const { return provider_ != nullptr; }
    void SetConnected(bool connected) { connected ? Open() : Close(); }

    // The tables (and views) of the source without its system tables, in the source's own
    // order. Connects on demand.
    QStringList GetTableNames();
    // The field names of table in the table's own order; the table must be in
    // GetTableNames() (zz::Exception otherwise).
    QStringList GetFieldNames(const QString& table);

    // The connection's own spelling of a table name given by a user or a file ("[x]" and
    // "x" alike, case ignored), or "" when the source has no such table.
    QString FindTableName(const QString& name);
    // The table name quoted as an identifier of this source, ready for statement text.
    // Raises zz::Exception when the source has no such table.
    QString QuotedTableName(const QString& name);

    // name (a field name already proven to be a field of the source) quoted as an identifier
    // of this source. Connects on demand.
    QString QuoteIdentifier(const QString& name);

    // Runs one statement that returns no rows, with values bound to its "?" parameters;
    // returns the number of rows it changed. Connects on demand.
    int Execute(const QString& sql, const QVariantList& parameters = {});

    // The source's own transaction around the statements and posts that follow, until
    // CommitTrans keeps or RollbackTrans drops what they wrote. One at a time: BeginTrans in
    // a transaction raises zz::Exception, as do CommitTrans and RollbackTrans without one. A
    // source without transactions (a folder of DBF tables) writes at once and refuses to roll
    // back. Closing the connection drops a transaction still open.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const;
    // Whether a commit stores the whole source again (see Provider); false when not connected.
    bool CommitStoresWholeSource() const;

    // The connected provider (for the data sets of this library).
    Provider& provider();

signals:
    // Emitted before the provider goes away, so data sets close.
    void Disconnecting();

private:
    void CheckInTransaction() const;

    QString connectionString_;
    std::unique_ptr<Provider> provider_;
};

} // namespace zz::ado
