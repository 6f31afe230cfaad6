// The fetch run over 1,000 records with JPEG photos of about 30 KB, beside a baseline that
// reads the same blobs with SQLite's C API, writes them to files and re-encodes each through
// the same Mix2. Run from anywhere: build/bench/picfetch_bench
#include "extlib/imgbridge/Binding.h"
#include "framework/DataModule.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Query.h"
#include "platform/fs/Folders.h"
#include "tools/picfetch/FetchRun.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int records = 1000;

// A 320x400 picture with enough texture that its JPEG is about 30 KB.
QByteArray Photo(int seed) {
    QImage image(320, 400, QImage::Format_RGB888);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x + seed) % 256, random.bounded(40) + (y % 120), random.bounded(50) + 100));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

struct Fixture {
    QTemporaryDir dir;
    QString db;
    qint64 bytes = 0;
    Fixture() {
        db = dir.filePath("photos.mdb");
        sqlite3* handle = nullptr;
        sqlite3_open(db.toUtf8().constData(), &handle);
        sqlite3_exec(handle, "create table P(name text, photo blob); begin", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(handle, "insert into P values(?, ?)", -1, &insert, nullptr);
        for (int i = 0; i < records; ++i) {
            const QByteArray photo = Photo(i % 16);
            bytes += photo.size();
            const QByteArray name = QByteArray::number(i);
            sqlite3_bind_text(insert, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 2, photo.constData(), int(photo.size()), SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(handle, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(handle);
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
    state.counters["photos/s"] = benchmark::Counter(double(records) * state.iterations(), benchmark::Counter::kIsRate);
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
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
            const QString raw = out.filePath(name + ".raw.jpg");
            QFile file(raw);
            file.open(QIODevice::WriteOnly);
            file.write(static_cast<const char*>(sqlite3_column_blob(select, 1)), sqlite3_column_bytes(select, 1));
            file.close();
            bridge().Mix2(raw, out.filePath(name + ".jpg"));
        }
        sqlite3_finalize(select);
        sqlite3_close(handle);
    }
    state.counters["photos/s"] = benchmark::Counter(double(records) * state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(FetchRun)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SqliteThenMix2)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    zz::fs::SetProgramDir(QStringLiteral(ZZ_BIN_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
