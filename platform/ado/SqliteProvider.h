#pragma once

#include "platform/ado/Provider.h"

#include <memory>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace zz::ado {

// Owns an open SQLite database handle.
class SqliteHandle {
public:
    explicit SqliteHandle(sqlite3* db = nullptr) : db_(db) {}
    ~SqliteHandle();
    SqliteHandle(const SqliteHandle&) = delete;
    SqliteHandle& operator=(const SqliteHandle&) = delete;
    SqliteHandle(SqliteHandle&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
    SqliteHandle& operator=(SqliteHandle&& other) noexcept {
        std::swap(db_, other.db_);
        return *this;
    }
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_;
};

// Opens an SQLite database file (never creating one) or, for an empty path, a private
// in-memory database. Raises zz::Exception when it cannot.
SqliteHandle OpenSqlite(const QString& path, bool writable);

// Runs statement text without parameters (schema set-up); raises zz::Exception on error.
void ExecSqlite(sqlite3* db, const QString& sql);

// Creates table with the column definitions given ("name TYPE", names quoted) and fills it a
// row at a time: bindRow binds the next row's values to the insert's parameters 1..n and
// returns false when no row is left. Raises zz::Exception with SQLite's message.
void CreateFilledTable(sqlite3* db, const QString& table, const QStringList& definitions,
                       const std::function<bool(sqlite3_stmt*)>& bindRow);

// The one SQL engine behind the file providers: an SQLite database (a file, or an in-memory
// copy of an Access file or a workbook, or a folder of DBF tables through the virtual-table
// module). Rows are found again by their rowid, which the DBF module maps to the record
// number.
class SqliteProvider : public Provider {
public:
    // writeRefusal: "" for a writable source, else the message every write raises; the
    // database is then also set to refuse writing statements.
    SqliteProvider(SqliteHandle db, const QString& writeRefusal);
    ~SqliteProvider() override;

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
    bool InTransaction() const override;
    QString WriteRefusal() const override { return writeRefusal_; }

protected:
    sqlite3* db() const { return db_.get(); }
    // Replaces the database (after the files behind it were rewritten).
    void Reset(SqliteHandle db);

private:
    struct Writes;

    SqliteHandle db_;
    QString writeRefusal_;
    // Prepared on the database, so they go before it does. SQLite prepares a statement again
    // by itself when a table's definition changed since.
    std::unique_ptr<Writes> writes_;
};

// The field kind of a declared SQLite column type ("VARCHAR(20)", "BLOB", "SMALLINT"...).
FieldType FieldTypeFromDeclaration(const QString& declaration);

} // namespace zz::ado
