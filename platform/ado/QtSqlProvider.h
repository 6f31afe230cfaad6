#pragma once

#include "platform/ado/Provider.h"

#include <QSqlDatabase>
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

private:
    struct Fetched {
        QSqlRecord record;
        std::vector<QVariantList> rows;
    };
    Fetched Fetch(const QString& sql, const QVariantList& parameters);
    QStringList KeyColumns(const QString& table);

    QString connectionName_;
    QChar quote_; // the source's quote character of identifiers
};

// A connection name of its own for each QSqlDatabase a provider opens.
QString NewQtSqlConnectionName();

} // namespace zz::ado
