// 2,000 records with a 30 KB photo each, every photo and name read through the data-access
// layer (a data set on "select *", photos read as the cursor asks for them) beside SQLite's C
// API stepping through the same table; prints the ratio of the two times.
// Run from anywhere: build/bench/ado_bench
#include "platform/ado/Connection.h"
#include "platform/ado/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <string>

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
        sqlite3* db = nullptr;
        sqlite3_open(file.toUtf8().constData(), &db);
        sqlite3_exec(db, "CREATE TABLE photos (id INTEGER PRIMARY KEY, name VARCHAR(40), photo BLOB); BEGIN;",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO photos VALUES (?, ?, ?)", -1, &insert, nullptr);
        std::string photo(kPhotoBytes, '\0');
        for (int i = 0; i < kRecords; ++i) {
            for (int b = 0; b < kPhotoBytes; ++b)
                photo[size_t(b)] = char((b * 31 + i) & 0xFF);
            const std::string name = "person" + std::to_string(i);
            sqlite3_bind_int(insert, 1, i + 1);
            sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 3, photo.data(), kPhotoBytes, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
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

// Remembers each benchmark's time (the mean when repeated) so the ratio can be printed at the
// end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean")
                seconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.seconds["ThroughTheLayer"];
    const double raw = reporter.seconds["ThroughSqlite"];
    if (ours > 0 && raw > 0)
        std::printf("ratio ours / raw SQLite: %.2f\n", ours / raw);
    benchmark::Shutdown();
    return 0;
}
