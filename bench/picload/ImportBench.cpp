// The import run storing 1,000 JPEG photos of about 25 KB into the matching records of an
// SQLite table (picture mode: each photo decoded, rewritten by Mix2, decoded again and stored
// as BMP bytes through the data layer), beside a baseline that does the same conversions with
// the same library, the same working files and the same order, and writes the blobs with
// SQLite's C API (one prepared UPDATE by row id, committed every 100 photos, as the run commits
// its posts in batches). The sides run in turn, five rounds, each on a fresh copy of the table; the
// medians give the ratio, of the time passed and of the processor time used (each commit waits
// for the disk, which a busy machine makes uneven).
// Run from anywhere: build/bench/picload_bench
#include "bench/support/Interleave.h"
#include "bench/support/Photos.h"
#include "bench/support/Tables.h"
#include "extlib/imgbridge/Binding.h"
#include "framework/DataModule.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Query.h"
#include "platform/fs/Files.h"
#include "platform/jpeg/JpegToBmp.h"
#include "tools/picload/ImportRun.h"
#include "tools/picload/PostBatches.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kPhotos = 1000;

QString Key(int i) {
    return QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
}

// The photo folder (p0001.jpg ... lower-case names, keys in capitals) and an empty table with
// one record a photo.
struct Fixture {
    QTemporaryDir dir;
    QString photos, table;
    qint64 bytes = 0;

    Fixture() {
        photos = dir.filePath("photos/");
        QDir().mkpath(photos);
        std::vector<QImage> pictures;
        for (int seed = 0; seed < 16; ++seed)
            pictures.push_back(bench::TexturedPicture(seed));
        for (int i = 0; i < kPhotos; ++i) {
            const QString path = photos + Key(i).toLower() + ".jpg";
            pictures[size_t(i % 16)].save(path, "JPG", 80);
            bytes += QFileInfo(path).size();
        }
        table = dir.filePath("people.mdb");
        bench::MakeTable(table, "create table people(id text, photo blob)",
                         "insert into people(id) values(?)", kPhotos,
                         [](int i) { return QVariantList{Key(i)}; });
    }

    // A fresh copy of the empty table, for one run.
    QString FreshTable(const QTemporaryDir& into) const {
        const QString copy = into.filePath("people.mdb");
        zz::fs::CopyWholeFile(table, copy);
        return copy;
    }
};

int StoredPhotos(const QString& table) {
    sqlite3* db = nullptr;
    sqlite3_open(table.toUtf8().constData(), &db);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "select count(*) from people where substr(photo, 1, 2) = x'424d'", -1, &count,
                       nullptr);
    sqlite3_step(count);
    const int stored = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
    return stored;
}

// The time passed and the processor time used (user and system) by one side.
struct Cost {
    double wall = 0, cpu = 0;
};

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

class Meter {
public:
    Cost Stop() const {
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(),
                CpuSeconds() - cpu_};
    }

private:
    std::chrono::steady_clock::time_point wall_ = std::chrono::steady_clock::now();
    double cpu_ = CpuSeconds();
};

Cost ImportRun(const QString& table, const QString& photos, const imgbridge::Binding& bridge) {
    const Meter meter;
    zz::ado::TADOConnection connection;
    connection.SetConnectionString(framework::JetConnectionString(table));
    zz::ado::TADOQuery query;
    query.SetConnection(&connection);
    query.SQL().Add("select * from people");
    query.Open();
    picload::ImportPhotos(query, {"id", "photo", photos, "jpg", picload::StoreMode::Picture}, bridge);
    return meter.Stop();
}

// The run's file and update pattern without the data layer: the photos in the order the run
// lists them, each photo's working files under new names in a private folder, removed when the
// photo is done, and each record found by its key in memory (the keys and row ids read once, as
// the run's data set holds them) and updated by its row id, in batches of the run's size.
Cost Baseline(const QString& table, const QString& photos, const imgbridge::Binding& bridge) {
    const Meter meter;
    QTemporaryDir work;
    sqlite3* db = nullptr;
    sqlite3_open(table.toUtf8().constData(), &db);
    QHash<QString, qint64> rows;
    sqlite3_stmt* keys = nullptr;
    sqlite3_prepare_v2(db, "select _rowid_, id from people", -1, &keys, nullptr);
    while (sqlite3_step(keys) == SQLITE_ROW)
        rows.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(keys, 1))).toUpper(),
                    sqlite3_column_int64(keys, 0));
    sqlite3_finalize(keys);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "update people set photo = ? where _rowid_ = ?", -1, &update, nullptr);
    int photo = 0;
    int batch = 0;
    for (const QString& name : zz::fs::ListFiles(photos, QStringLiteral("jpg"))) {
        if (batch == picload::PostBatches::kBatchPosts) {
            sqlite3_exec(db, "commit; begin", nullptr, nullptr, nullptr);
            batch = 0;
        }
        const QString bitmap = work.filePath(QStringLiteral("%1.bmp").arg(photo)),
                      jpeg = work.filePath(QStringLiteral("%1.jpg").arg(photo)),
                      stored = work.filePath(QStringLiteral("%1-stored.bmp").arg(photo));
        ++photo;
        zz::jpeg::JpegFileToBmpFile(photos + name, bitmap);
        bridge.Mix2(bitmap, jpeg);
        zz::jpeg::JpegFileToBmpFile(jpeg, stored);
        QByteArray bytes;
        zz::fs::ReadWholeFile(stored, bytes);
        for (const QString* file : {&bitmap, &jpeg, &stored})
            QFile::remove(*file);
        const auto row = rows.constFind(QFileInfo(name).completeBaseName().toUpper());
        if (row == rows.constEnd())
            continue;
        sqlite3_bind_blob(update, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(update, 2, *row);
        sqlite3_step(update);
        sqlite3_reset(update);
        ++batch;
    }
    sqlite3_finalize(update);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return meter.Stop();
}

// A side doing one run on a fresh copy of the table: its time passed in milliseconds, its
// processor time kept in cpu; -1 when it did not store every photo.
bench::Side SideOf(const std::string& name,
                   Cost (*run)(const QString&, const QString&, const imgbridge::Binding&),
                   const Fixture& fixture, const imgbridge::Binding& bridge, bench::SideTimes& cpu) {
    return {name, [=, &fixture, &bridge, &cpu] {
                QTemporaryDir copy;
                const QString table = fixture.FreshTable(copy);
                const Cost cost = run(table, fixture.photos, bridge);
                cpu.Add(name, cost.cpu * 1000);
                return StoredPhotos(table) == kPhotos ? cost.wall * 1000 : -1;
            }};
}

} // namespace

int main(int argc, char** argv) {
    const auto gui = bench::StartGui(argc, argv);
    const imgbridge::Binding bridge({imgbridge::Entry::Mix2});
    const Fixture fixture;
    bench::SideTimes cpu;
    const bench::SideTimes wall = bench::Interleave({SideOf("import run", ImportRun, fixture, bridge, cpu),
                                                     SideOf("baseline", Baseline, fixture, bridge, cpu)});
    std::printf(
        "%d photos of %.1f KB, median of %d runs in turn: import run / baseline = %.2f in time passed "
        "(%.2f s, %.2f s), %.2f in processor time (%.2f s, %.2f s); goal: at most 1.3\n",
        kPhotos, double(fixture.bytes) / kPhotos / 1024, bench::kRounds, wall.Ratio("import run", "baseline"),
        wall.Median("import run") / 1000, wall.Median("baseline") / 1000, cpu.Ratio("import run", "baseline"),
        cpu.Median("import run") / 1000, cpu.Median("baseline") / 1000);
    return 0;
}
