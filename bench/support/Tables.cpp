/*
 * Builds one SQLite table for a bench. It opens the file, runs the CREATE statement, then inserts
 * through one prepared statement inside a single transaction, one row per index, and commits at
 * the end; any SQLite error prints SQLite's message and ends the process.
 */
#include "bench/support/Tables.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace bench {
namespace {

// Treats SQLITE_DONE as success too, since sqlite3_step returns it for a finished insert; any
// other code stops the bench with exit status 1.
void Check(sqlite3* db, int code) {
    if (code != SQLITE_OK && code != SQLITE_DONE) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

} // namespace

void MakeTable(const QString& path, const char* create, const char* insert, int count,
               const std::function<QVariantList(int)>& row) {
    sqlite3* db = nullptr;
    Check(db, sqlite3_open(QFile::encodeName(path).constData(), &db));
    Check(db, sqlite3_exec(db, create, nullptr, nullptr, nullptr));
    // One explicit transaction, so the count inserts are committed once at the end rather than one
    // at a time.
    Check(db, sqlite3_exec(db, "begin", nullptr, nullptr, nullptr));
    sqlite3_stmt* statement = nullptr;
    Check(db, sqlite3_prepare_v2(db, insert, -1, &statement, nullptr));
    for (int i = 0; i < count; ++i) {
        int column = 0;
        // Parameters are numbered from 1, so ++column binds a row's first value at 1, its second
        // at 2, and so on.
        for (const QVariant& value : row(i)) {
            // SQLITE_TRANSIENT has SQLite copy the bytes, so this QByteArray may go at the end of
            // each pass.
            const QByteArray bytes =
                value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
            if (value.typeId() == QMetaType::QByteArray)
                sqlite3_bind_blob(statement, ++column, bytes.constData(), int(bytes.size()),
                                  SQLITE_TRANSIENT);
            else
                sqlite3_bind_text(statement, ++column, bytes.constData(), int(bytes.size()),
                                  SQLITE_TRANSIENT);
        }
        Check(db, sqlite3_step(statement));
        // Reset lets the same statement step again for the next row; its old bindings are
        // overwritten by the next row's.
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    Check(db, sqlite3_exec(db, "commit", nullptr, nullptr, nullptr));
    sqlite3_close(db);
}

} // namespace bench
