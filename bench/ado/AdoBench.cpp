// 2,000 records with a 30 KB photo each, every photo and name read through the data-access
// layer (a data set on "select *", photos read as the cursor asks for them) beside SQLite's C
// API stepping through the same table. The sides run in turn (kRounds rounds), each reading
// every byte of the table; prints the medians and their ratio.
// Run from anywhere: build/bench/ado_bench
#include "bench/support/Interleave.h"
#include "bench/support/Measure.h"
#include "bench/support/Tables.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr int kRecords = 2000;
constexpr int kPhotoBytes = 30 * 1024;
// Many short runs: one read of the table takes some tens of milliseconds.
constexpr int kRounds = 21;

QTemporaryDir& Folder() {
    static QTemporaryDir folder;
    return folder;
}

// The photo table: an id, a name and a 30 KB blob per record, in an SQLite file.
const QString& Database() {
    static const QString path = [] {
        const QString file = QDir(Folder().path()).filePath(QStringLiteral("photos.mdb"));
        bench::MakeTable(file, "CREATE TABLE photos (id INTEGER PRIMARY KEY, name VARCHAR(40), photo BLOB)",
                         "INSERT INTO photos VALUES (?, ?, ?)", kRecords, [](int i) {
                             QByteArray photo(kPhotoBytes, Qt::Uninitialized);
                             for (int b = 0; b < kPhotoBytes; ++b)
                                 photo[b] = char((b * 31 + i) & 0xFF);
                             return QVariantList{i + 1, QStringLiteral("person%1").arg(i), photo};
                         });
        return file;
    }();
    return path;
}

// The bytes of every photo and name, as both sides must read them.
qint64 TableBytes() {
    qint64 bytes = qint64{kRecords} * kPhotoBytes;
    for (int i = 0; i < kRecords; ++i)
        bytes += QStringLiteral("person%1").arg(i).size();
    return bytes;
}

// One read of the whole table through the layer, in milliseconds; -1 when it read other bytes.
double ThroughTheLayer(zz::ado::TADOConnection& connection) {
    qint64 bytes = 0;
    const double ms = bench::TimeMs([&] {
        zz::ado::TADOQuery query;
        query.SetConnection(&connection);
        query.SQL().Add(QStringLiteral("select * from photos"));
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
            bytes += query.FieldByName(QStringLiteral("photo")).AsBytes().size() +
                     query.FieldByName(QStringLiteral("name")).AsString().size();
    });
    return bytes == TableBytes() ? ms : -1;
}

// The same read through SQLite's C API.
double ThroughSqlite(sqlite3* db) {
    qint64 bytes = 0;
    const double ms = bench::TimeMs([&] {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "select * from photos", -1, &select, nullptr);
        while (sqlite3_step(select) == SQLITE_ROW) {
            if (sqlite3_column_blob(select, 2) != nullptr)
                bytes += sqlite3_column_bytes(select, 2);
            if (sqlite3_column_text(select, 1) != nullptr)
                bytes += sqlite3_column_bytes(select, 1);
        }
        sqlite3_finalize(select);
    });
    return bytes == TableBytes() ? ms : -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    zz::ado::TADOConnection connection;
    connection.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                   Database());
    connection.Open();
    sqlite3* db = nullptr;
    sqlite3_open_v2(Database().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const bench::SideTimes times =
        bench::Interleave({{"through the layer", [&] { return ThroughTheLayer(connection); }},
                           {"raw SQLite", [&] { return ThroughSqlite(db); }}},
                          kRounds);
    sqlite3_close(db);
    std::printf("medians: through the layer %.1f ms, raw SQLite %.1f ms; ratio ours / raw SQLite: %.2f\n",
                times.Median("through the layer"), times.Median("raw SQLite"),
                times.Ratio("through the layer", "raw SQLite"));
    return 0;
}
