// 2,000 records with a 30 KB photo each, every photo and name read through the data-access
// layer (a data set on "select *", photos read as the cursor asks for them) beside SQLite's C
// API stepping through the same table; prints the ratio of the two times.
// Run from anywhere: build/bench/ado_bench
#include "bench/support/Tables.h"
#include "bench/support/TimesReporter.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr int kRecords = 2000;
constexpr int kPhotoBytes = 30 * 1024;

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

void ThroughTheLayer(benchmark::State& state) {
    zz::ado::TADOConnection connection;
    connection.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                   Database());
    connection.Open();
    for (auto _ : state) {
        zz::ado::TADOQuery query;
        query.SetConnection(&connection);
        query.SQL().Add(QStringLiteral("select * from photos"));
        query.Open();
        qint64 bytes = 0;
        for (query.First(); !query.Eof(); query.Next())
            bytes += query.FieldByName(QStringLiteral("photo")).AsBytes().size() +
                     query.FieldByName(QStringLiteral("name")).AsString().size();
        benchmark::DoNotOptimize(bytes);
    }
}

void ThroughSqlite(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(Database().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "select * from photos", -1, &select, nullptr);
        qint64 bytes = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_blob(select, 2));
            bytes += sqlite3_column_bytes(select, 2);
            benchmark::DoNotOptimize(sqlite3_column_text(select, 1));
            bytes += sqlite3_column_bytes(select, 1);
        }
        sqlite3_finalize(select);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_close(db);
}

BENCHMARK(ThroughTheLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(ThroughSqlite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("ratio ours / raw SQLite: %s\n", reporter.Ratio("ThroughTheLayer", "ThroughSqlite").c_str());
    benchmark::Shutdown();
    return 0;
}
