#pragma once

#include "platform/ado/Provider.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <vector>

namespace zz::ado {

// The statements a data set's posts run: "INSERT INTO t (a,b) VALUES (?,?)" ("INSERT INTO t
// DEFAULT VALUES" without columns) and "UPDATE t SET a=?,b=? WHERE keyCondition", every name
// quoted by source.
QString InsertStatement(const Provider& source, const QString& table, const QStringList& columns);
QString UpdateStatement(const Provider& source, const QString& table, const QStringList& columns,
                        const QString& keyCondition);

// The prepared statements of the inserts and updates that data sets post, kept by the table,
// columns (and key condition) they write, so that a run of posts of one shape prepares its
// statement once: preparing a small insert costs more than running it, and quoting its names
// anew for every row almost as much. Statement is the source's own kind of prepared statement;
// the source clears the statements whenever they may no longer fit (its database replaced, a
// transaction they were prepared in ended, a table's definition changed under a source that
// does not prepare again by itself).
template <typename Statement> class PreparedWrites {
public:
    // The insert of columns into table; prepare makes it from its text the first time.
    template <typename Prepare>
    Statement& Insert(const Provider& source, const QString& table, const QStringList& columns,
                      Prepare prepare) {
        return Find(u'I', table, columns, QString(),
                    [&] { return prepare(InsertStatement(source, table, columns)); });
    }

    // The update of columns of the row of table that keyCondition finds.
    template <typename Prepare>
    Statement& Update(const Provider& source, const QString& table, const QStringList& columns,
                      const QString& keyCondition, Prepare prepare) {
        return Find(u'U', table, columns, keyCondition,
                    [&] { return prepare(UpdateStatement(source, table, columns, keyCondition)); });
    }

    void Clear() { statements_.clear(); }

private:
    // More shapes than a few data sets post at once: past them the oldest are not worth telling
    // apart, all go.
    static constexpr std::size_t kMostKept = 16;

    struct Kept {
        QChar kind;
        QString table;
        QStringList columns;
        QString keyCondition;
        std::unique_ptr<Statement> statement;
    };

    // Looked up by comparing the parts, which costs less than building a key for every row.
    template <typename Make>
    Statement& Find(QChar kind, const QString& table, const QStringList& columns, const QString& keyCondition,
                    Make make) {
        for (const Kept& kept : statements_)
            if (kept.kind == kind && kept.table == table && kept.columns == columns &&
                kept.keyCondition == keyCondition)
                return *kept.statement;
        std::unique_ptr<Statement> made = make();
        if (statements_.size() >= kMostKept)
            statements_.clear();
        return *statements_.emplace_back(Kept{kind, table, columns, keyCondition, std::move(made)}).statement;
    }

    std::vector<Kept> statements_;
};

} // namespace zz::ado
