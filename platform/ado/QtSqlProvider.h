#pragma once

#include "platform/ado/PreparedWrites.h"
#include "platform/ado/Provider.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zz::ado {

// A server or Firebird database through a Qt SQL driver (QIBASE, QODBC). Rows of a plain
// "SELECT ... FROM table ..." are found again by the table's primary key, or, without one,
// by the original values of every column that is not a blob.
class QtSqlProvider : public Provider {
public:
    // Opens the database added under connectionName (configured with its driver and
    // options, no other copy of it alive); raises zz::Exception with what (the provider's
    // own words for the source) and the driver's message, with password blotted out of it,
    // when that fails, and removes the connection then.
    QtSqlProvider(const QString& connectionName, const QString& what, const QString& password);
    ~QtSqlProvider() override;

    QStringList TableNames() override;
    std::vector<Column> TableColumns(const QString& table) override;
    QString Quote(const QString& name) const override;
    ResultSet Select(const QString& sql, const QVariantList& parameters) override;
    int Execute(const QString& sql, const QVariantList& parameters) override;
    QVariantList Insert(const QString& table, const QStringList& columns,
                        const QVariantList& values) override;
    int Update(const QString& table, const QStringList& columns, const QVariantList& values,
               const QString& keyCondition, const QVariantList& key) override;
    void BeginTransaction() override;
    void CommitTransaction() override;
    void RollbackTransaction() override;
    bool InTransaction() const override { return inTransaction_; }

private:
    struct Fetched {
        QSqlRecord record;
        std::vector<QVariantList> rows;
    };
    Fetched Fetch(const QString& sql, const QVariantList& parameters);
    // The columns that find a row of table again; asked of the source once (and again each
    // time a data set opens on the table), not at every insert.
    QStringList KeyColumns(const QString& table);
    QStringList ReadKeyColumns(const QString& table);
    // Forgets the prepared writes and what is known of the tables, before a statement that may
    // change a table's definition (Firebird refuses to while a prepared statement uses it).
    void ForgetTables();
    // Forgets the prepared writes when a transaction begins or ends: a driver keeps a prepared
    // statement in the transaction it was prepared in, or drops it when that ends.
    void ForgetPrepared() { writes_.Clear(); }
    std::unique_ptr<QSqlQuery> Prepared(const QString& sql, const QVariantList& values) const;
    // Runs a prepared write with values bound; returns it.
    QSqlQuery& RunPrepared(QSqlQuery& query, const QVariantList& values);

    QString connectionName_;
    QChar quote_; // the source's quote character of identifiers
    QHash<QString, QStringList> keyColumns_;
    PreparedWrites<QSqlQuery> writes_;
    bool inTransaction_ = false;
};

// A connection name of its own for each QSqlDatabase a provider opens.
QString NewQtSqlConnectionName();

} // namespace zz::ado
