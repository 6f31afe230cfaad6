// The photo fetch at the size of a school or a police station: picfetch's run over 100,000
// records with JPEG photos of about 25 KB in an SQLite file, beside a baseline that reads the
// same blobs with SQLite's C API and takes each photo through the same steps to the same files
// (the photo written to a working file, decoded to BMP, Mix2 to the output JPEG). A third
// measurement opens the table in the grid.
//
// Each side runs in a child process of its own (this program started again with --side), so
// its peak resident memory (the child's ru_maxrss, from wait4) is its own and no side inherits
// what another touched. The time is what the child measures from before it opens the data to
// the last photo written.
//
// Run from anywhere: build/bench/picfetch_bench [records]
#include "extlib/imgbridge/Binding.h"
#include "framework/DataModule.h"
#include "platform/ado/Connection.h"
#include "platform/ado/DataSetModel.h"
#include "platform/ado/DataSource.h"
#include "platform/ado/Query.h"
#include "platform/fs/Files.h"
#include "platform/fs/Folders.h"
#include "tools/picfetch/FetchRun.h"
#include "tools/picfetch/JpegToBmp.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kDefaultRecords = 100000;
constexpr int kDistinctPhotos = 16;

// A 160 x 200 picture with enough texture that its JPEG takes about 25 KB.
QByteArray Photo(int seed) {
    QImage image(160, 200, QImage::Format_RGB888);
    QRandomGenerator random(quint32(seed + 1));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y,
                           qRgb((x * 3 + seed) % 256, int(random.bounded(120)) + (y % 120),
                                int(random.bounded(160)) + 60));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 94);
    return bytes;
}

// The table P(name, photo) of records rows; returns the photos' mean size in bytes.
qint64 MakeDatabase(const QString& path, int records) {
    std::vector<QByteArray> photos;
    qint64 bytes = 0;
    for (int i = 0; i < kDistinctPhotos; ++i)
        photos.push_back(Photo(i));
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "create table P(name text, photo blob); begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "insert into P values(?, ?)", -1, &insert, nullptr);
    for (int i = 0; i < records; ++i) {
        const QByteArray& photo = photos[size_t(i % kDistinctPhotos)];
        bytes += photo.size();
        const QByteArray name = "person" + QByteArray::number(i);
        sqlite3_bind_text(insert, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 2, photo.constData(), int(photo.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return bytes / records;
}

const imgbridge::Binding& Bridge() {
    static const imgbridge::Binding bridge({imgbridge::Entry::Mix2});
    return bridge;
}

// picfetch's run over the table, opened as the tool opens it.
int Ours(const QString& db, const QString& out) {
    zz::ado::TADOConnection connection;
    connection.SetConnectionString(framework::JetConnectionString(db));
    zz::ado::TADOQuery query;
    query.SetConnection(&connection);
    query.SQL().Add(QStringLiteral("select * from P"));
    query.Open();
    return picfetch::FetchPhotoFiles(query, {"name", "photo", out}, Bridge()).written;
}

// The same steps for every photo, the blobs read with SQLite's C API.
int Baseline(const QString& db, const QString& out) {
    const auto work = zz::fs::MakeWorkDir();
    sqlite3* handle = nullptr;
    sqlite3_open_v2(db.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(handle, "select name, photo from P", -1, &select, nullptr);
    int written = 0;
    for (int record = 0; sqlite3_step(select) == SQLITE_ROW; ++record) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
        const QByteArray photo(static_cast<const char*>(sqlite3_column_blob(select, 1)),
                               sqlite3_column_bytes(select, 1));
        const QString jpg = work->filePath(QStringLiteral("%1.jpg").arg(record));
        const QString bmp = work->filePath(QStringLiteral("%1.bmp").arg(record));
        zz::fs::WriteFileAtomic(jpg, photo);
        picfetch::JpegFileToBmpFile(jpg, bmp);
        written += Bridge().Mix2(bmp, out + u'/' + name + QStringLiteral(".jpg")) ? 1 : 0;
        QFile::remove(jpg);
        QFile::remove(bmp);
    }
    sqlite3_finalize(select);
    sqlite3_close(handle);
    return written;
}

// The table opened into a grid that shows it, as the tools' main windows do.
int Grid(const QString& db) {
    zz::ado::TADOConnection connection;
    connection.SetConnectionString(framework::JetConnectionString(db));
    zz::ado::TADOQuery query;
    query.SetConnection(&connection);
    query.SQL().Add(QStringLiteral("select * from P"));
    zz::ado::TDataSource source;
    source.SetDataSet(&query);
    QTableView view;
    zz::ado::DataSetModel model(source);
    model.Attach(view);
    view.resize(800, 600);
    view.show();
    query.Open();
    QApplication::processEvents();
    return model.rowCount();
}

// One side in this process: prints its count and its seconds.
int RunSide(const QString& side, const QString& db, const QString& out) {
    QElapsedTimer timer;
    timer.start();
    const int count = side == QLatin1String("ours")       ? Ours(db, out)
                      : side == QLatin1String("baseline") ? Baseline(db, out)
                                                          : Grid(db);
    std::printf("%d %.3f\n", count, double(timer.nsecsElapsed()) / 1e9);
    return 0;
}

struct Outcome {
    int count = 0;
    double seconds = 0;
    double peakMiB = 0;
};

// This program started again for one side; its own time and its peak resident memory.
Outcome Measure(const char* self, const QString& side, const QString& db, const QString& out) {
    const std::vector<std::string> arguments = {self, "--side", side.toStdString(), db.toStdString(),
                                                out.toStdString()};
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(channel[1], STDOUT_FILENO);
        close(channel[0]);
        close(channel[1]);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    close(channel[1]);
    std::string answer;
    char chunk[256];
    for (ssize_t got; (got = read(channel[0], chunk, sizeof chunk)) > 0;)
        answer.append(chunk, size_t(got));
    close(channel[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Outcome outcome;
    std::sscanf(answer.c_str(), "%d %lf", &outcome.count, &outcome.seconds);
    outcome.peakMiB = double(usage.ru_maxrss) / 1024;
    return outcome;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zz::fs::SetProgramDir(QStringLiteral(ZZ_BIN_DIR));
    if (argc == 5 && QLatin1String(argv[1]) == QLatin1String("--side"))
        return RunSide(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                       QString::fromLocal8Bit(argv[4]));

    const int records = argc > 1 ? std::atoi(argv[1]) : kDefaultRecords;
    QTemporaryDir folder;
    const QString db = folder.filePath(QStringLiteral("photos.mdb"));
    const qint64 photoBytes = MakeDatabase(db, records);
    std::printf("%d records, photos of %.1f KB on average, %.0f MB in the file\n", records,
                double(photoBytes) / 1024, double(QFileInfo(db).size()) / 1024 / 1024);

    const Outcome grid = Measure(argv[0], QStringLiteral("grid"), db, QString());
    std::printf("grid: %d rows shown in %.2f s, peak RSS %.0f MB\n", grid.count, grid.seconds, grid.peakMiB);
    Outcome sides[2];
    const char* names[2] = {"ours", "baseline"};
    for (int i = 0; i < 2; ++i) {
        const QString out = folder.filePath(QString::fromLatin1(names[i]));
        QDir().mkpath(out);
        sides[i] = Measure(argv[0], QString::fromLatin1(names[i]), db, out);
        QDir(out).removeRecursively();
        std::printf("%-8s %d photos in %.1f s, peak RSS %.0f MB\n", names[i], sides[i].count,
                    sides[i].seconds, sides[i].peakMiB);
    }
    if (sides[1].seconds > 0)
        std::printf("ratio ours / baseline: time %.2f, peak RSS %.2f\n", sides[0].seconds / sides[1].seconds,
                    sides[0].peakMiB / sides[1].peakMiB);
    return 0;
}
