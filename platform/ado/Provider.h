#pragma once

#include "platform/ado/Field.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

namespace zz::ado {

class ConnectionString;

struct Column {
    QString name;
    FieldType type = FieldType::Unknown;
    // The column of the base table this result column shows, "" for an expression.
    QString baseColumn;
};

// Reads the values a result left out of its rows (large values: blobs and memos) again by the
// rows' keys, a few rows at a time, so that the memory of a data set does not grow with the
// photos.
class LargeValueReader {
public:
    // The most rows a data set asks for in one Read.
    static constexpr int kMostRows = 64;

    virtual ~LargeValueReader() = default;
    // The left-out values of the rows that keys find, for each a list with one value per
    // left-out column in column order. keys[0] is the row asked for: raises zz::Exception when
    // no row has that key any more. The others are rows likely asked for next, which a source
    // reads in the same go when that is cheaper; a row it leaves (or no longer finds) gives an
    // empty list.
    virtual std::vector<QVariantList> Read(const std::vector<QVariantList>& keys) = 0;
};

// The rows of one statement. When every row comes from one table of the source (baseTable
// non-empty), keys[i] holds the values that keyCondition needs to find row i again, so the row
// can be updated or deleted; its large values may then be left out of rows (the cells hold
// LeftOutValue()) and read through largeValues when asked for.
struct ResultSet {
    std::vector<Column> columns;
    std::vector<QVariantList> rows;
    QString baseTable;
    QString keyCondition; // e.g. "_rowid_=?"
    std::vector<QVariantList> keys;
    // For each key value, the result column it was taken from (-1: a hidden row id), so an
    // edited key column moves the key along.
    std::vector<int> keyColumns;
    // The columns left out of rows, in order, and what reads them; empty and null when rows
    // hold every value.
    std::vector<int> leftOut;
    std::unique_ptr<LargeValueReader> largeValues;
};

// What a row holds in place of a value it left out.
QVariant LeftOutValue();
bool IsLeftOut(const QVariant& value);
// Whether a column's values are large enough to be left out of a data set's rows.
bool IsLarge(FieldType type);

// One connected data source. Each OLE DB provider of the whitelist is one implementation;
// the data sets only talk to this interface.
class Provider {
public:
    virtual ~Provider() = default;

    // Tables and views without system tables, in the source's order.
    virtual QStringList TableNames() = 0;
    virtual std::vector<Column> TableColumns(const QString& table) = 0;
    // name quoted as an identifier of this source.
    virtual QString Quote(const QString& name) const = 0;

    virtual ResultSet Select(const QString& sql, const QVariantList& parameters) = 0;
    virtual int Execute(const QString& sql, const QVariantList& parameters) = 0;

    // Adds a row to table; returns the key values that the table's key condition needs to
    // find it again.
    virtual QVariantList Insert(const QString& table, const QStringList& columns,
                                const QVariantList& values) = 0;
    // Sets columns to values in the row of table that keyCondition (as Select gave it) finds
    // with key; returns the number of rows changed.
    virtual int Update(const QString& table, const QStringList& columns, const QVariantList& values,
                       const QString& keyCondition, const QVariantList& key) = 0;

    // The source's own transaction around what runs until it is committed or rolled back; one
    // at a time.
    virtual void BeginTransaction() = 0;
    virtual void CommitTransaction() = 0;
    virtual void RollbackTransaction() = 0;
    virtual bool InTransaction() const = 0;

    // "" when the source takes writes; else the message that refuses them.
    virtual QString WriteRefusal() const { return QString(); }

    // Changes whenever the keys of rows read earlier may no longer find the same rows (a DBF
    // table packed: its records renumbered).
    virtual int KeyGeneration() const { return 0; }
};

// "SELECT * FROM table ..." again, reading only the table's columns that are not large, and for
// each of tableColumns (the table's, in order) its place among the new statement's columns,
// -1 for one left out. sql is "" when the statement is not of that form for table, or the table
// has no large column or only large ones.
struct SmallColumns {
    QString sql;
    std::vector<int> from;
};
SmallColumns SmallColumnsOnly(const QString& sql, const QString& table,
                              const std::vector<Column>& tableColumns, const Provider& source);

// The one quoting rule of identifiers for every source: name enclosed in the source's quote
// character, that character doubled inside it. A name is one identifier whatever it holds
// ("a.b" names no schema, a quote cannot end it).
QString QuoteIdentifier(const QString& name, QChar quote = u'"');

// Messages that several sources raise alike.
QString NoSuchTableMessage(const QString& table);
QString NoDataSourceMessage();
QString MissingDatabaseFileMessage(const QString& path);
QString ParameterCountMessage(int parameters, int values);
QString NoRowsMessage();
QString RecordGoneMessage();
// The file at path, a what ("Access 文件"), opened read-only; why, when given, says what
// keeps it so.
QString ReadOnlyMessage(const QString& what, const QString& path, const QString& why = QString());

// Connects the provider that the (already parsed) connection string names. Raises
// zz::Exception naming an unknown provider, or when the data source cannot be opened.
std::unique_ptr<Provider> ConnectProvider(const ConnectionString& connection);

} // namespace zz::ado
