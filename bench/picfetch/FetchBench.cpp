// The fetch run over 1,000 records with JPEG photos of about 30 KB, beside a baseline that
// reads the same blobs with SQLite's C API, writes them to files and re-encodes each through
// the same Mix2. Run from anywhere: build/bench/picfetch_bench
#include "bench/support/Photos.h"
#include "bench/support/Tables.h"
#include "extlib/imgbridge/Binding.h"
#include "framework/DataModule.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Query.h"
#include "tools/picfetch/FetchRun.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int records = 1000;

// A textured picture as a JPEG of about 30 KB.
QByteArray Photo(int seed) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bench::TexturedPicture(seed).save(&buffer, "JPG", 80);
    return bytes;
}

struct Fixture {
    QTemporaryDir dir;
    QString db;
    qint64 bytes = 0;
    Fixture() {
        db = dir.filePath("photos.mdb");
        bench::MakeTable(db, "create table P(name text, photo blob)", "insert into P values(?, ?)", records,
                         [this](int i) {
                             const QByteArray photo = Photo(i % 16);
                             bytes += photo.size();
                             return QVariantList{QString::number(i), photo};
                         });
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

const imgbridge::Binding& bridge() {
    static imgbridge::Binding b({imgbridge::Entry::Mix2});
    return b;
}

void FetchRun(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        QTemporaryDir out;
        zz::ado::TADOConnection connection;
        connection.SetConnectionString(framework::JetConnectionString(f.db));
        zz::ado::TADOQuery query;
        query.SetConnection(&connection);
        query.SQL().Add("select * from P");
        query.Open();
        const auto result = picfetch::FetchPhotoFiles(query, {"name", "photo", out.path()}, bridge());
        benchmark::DoNotOptimize(result.written);
    }
    state.counters["photos/s"] =
        benchmark::Counter(double(records) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["KB/photo"] = double(f.bytes) / records / 1024;
}

void SqliteThenMix2(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        QTemporaryDir out;
        sqlite3* handle = nullptr;
        sqlite3_open_v2(f.db.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(handle, "select name, photo from P", -1, &select, nullptr);
        while (sqlite3_step(select) == SQLITE_ROW) {
            const QString name =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
            const QString raw = out.filePath(name + ".raw.jpg");
            QFile file(raw);
            file.open(QIODevice::WriteOnly);
            file.write(static_cast<const char*>(sqlite3_column_blob(select, 1)),
                       sqlite3_column_bytes(select, 1));
            file.close();
            bridge().Mix2(raw, out.filePath(name + ".jpg"));
        }
        sqlite3_finalize(select);
        sqlite3_close(handle);
    }
    state.counters["photos/s"] =
        benchmark::Counter(double(records) * state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(FetchRun)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SqliteThenMix2)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    const auto gui = bench::StartGui(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
