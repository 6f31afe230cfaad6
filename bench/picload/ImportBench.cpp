// The import run storing 1,000 JPEG photos of about 25 KB into the matching records of an
// SQLite table (picture mode: each photo decoded, rewritten by Mix2, decoded again and stored
// as BMP bytes through the data layer), beside a baseline that does the same conversions with
// the same library and writes the blobs with SQLite's C API (one prepared UPDATE, each photo
// committed on its own as the run's Post commits it). Each side runs three times, alternately,
// on a fresh copy of the table; the medians give the ratio, of the time passed and of the
// processor time used (each commit waits for the disk, which a busy machine makes uneven).
// Run from anywhere: build/bench/picload_bench
#include "bench/support/Photos.h"
#include "bench/support/Tables.h"
#include "extlib/imgbridge/Binding.h"
#include "framework/DataModule.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Query.h"
#include "platform/fs/Files.h"
#include "platform/jpeg/JpegToBmp.h"
#include "tools/picload/ImportRun.h"

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sqlite3.h>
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

Cost Baseline(const QString& table, const QString& photos, const imgbridge::Binding& bridge) {
    const Meter meter;
    QTemporaryDir work;
    const QString bitmap = work.filePath("photo.bmp"), jpeg = work.filePath("photo.jpg"),
                  stored = work.filePath("stored.bmp");
    sqlite3* db = nullptr;
    sqlite3_open(table.toUtf8().constData(), &db);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "update people set photo = ? where id = ? collate nocase", -1, &update, nullptr);
    for (const auto& entry : std::filesystem::directory_iterator(photos.toStdString())) {
        const QString path = QString::fromStdString(entry.path().string());
        zz::jpeg::JpegFileToBmpFile(path, bitmap);
        bridge.Mix2(bitmap, jpeg);
        zz::jpeg::JpegFileToBmpFile(jpeg, stored);
        QByteArray bytes;
        zz::fs::ReadWholeFile(stored, bytes);
        const QByteArray key = QString::fromStdString(entry.path().stem().string()).toUtf8();
        sqlite3_bind_blob(update, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(update, 2, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        sqlite3_step(update);
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    sqlite3_close(db);
    return meter.Stop();
}

double Median(const std::vector<Cost>& costs, double Cost::*part) {
    std::vector<double> values;
    for (const Cost& cost : costs)
        values.push_back(cost.*part);
    return bench::Median(values);
}

} // namespace

int main(int argc, char** argv) {
    const auto gui = bench::StartGui(argc, argv);
    const imgbridge::Binding bridge({imgbridge::Entry::Mix2});
    const Fixture fixture;
    std::vector<Cost> run, baseline;
    for (int round = 0; round < 3; ++round) {
        QTemporaryDir ours, theirs;
        const QString ourTable = fixture.FreshTable(ours), theirTable = fixture.FreshTable(theirs);
        run.push_back(ImportRun(ourTable, fixture.photos, bridge));
        baseline.push_back(Baseline(theirTable, fixture.photos, bridge));
        if (StoredPhotos(ourTable) != kPhotos || StoredPhotos(theirTable) != kPhotos) {
            std::fprintf(stderr, "a side did not store every photo\n");
            return 1;
        }
        std::printf("round %d: import run %.2f s (processor %.2f s), baseline %.2f s (processor %.2f s)\n",
                    round + 1, run.back().wall, run.back().cpu, baseline.back().wall, baseline.back().cpu);
    }
    std::printf("%d photos of %.1f KB: import run / baseline = %.2f in time passed (medians %.2f s, %.2f s), "
                "%.2f in processor time (medians %.2f s, %.2f s); goal: at most 1.3\n",
                kPhotos, double(fixture.bytes) / kPhotos / 1024,
                Median(run, &Cost::wall) / Median(baseline, &Cost::wall), Median(run, &Cost::wall),
                Median(baseline, &Cost::wall), Median(run, &Cost::cpu) / Median(baseline, &Cost::cpu),
                Median(run, &Cost::cpu), Median(baseline, &Cost::cpu));
    return 0;
}
