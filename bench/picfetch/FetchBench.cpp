// The photo fetch at the size of a school or a police station: picfetch's run over 100,000
// records with JPEG photos of about 25 KB in an SQLite file, beside a baseline that reads the
// same blobs with SQLite's C API and takes each photo through the same steps to the same files
// (the photo written to a working file, decoded to BMP, Mix2 to the output JPEG). A third
// side opens the table in the grid.
//
// Each side runs in a child process of its own (this program started again with --side), so
// its peak resident memory is its own and no side inherits what another touched; the two run
// at the same time, and each one's time is its whole run, start included.
//
// Run from anywhere: build/bench/picfetch_bench [records]
#include "bench/support/Measure.h"
#include "bench/support/Photos.h"
#include "bench/support/Tables.h"
#include "extlib/imgbridge/Binding.h"
#include "framework/DataModule.h"
#include "platform/ado/Connection.h"
#include "platform/ado/DataSetModel.h"
#include "platform/ado/DataSource.h"
#include "platform/ado/Query.h"
#include "platform/app/Memory.h"
#include "platform/fs/Files.h"
#include "platform/fs/Folders.h"
#include "platform/jpeg/JpegToBmp.h"
#include "tools/picfetch/FetchRun.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kDefaultRecords = 100000;
constexpr int kDistinctPhotos = 16;

// A textured picture as a JPEG of about 25 KB.
QByteArray Photo(int seed) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bench::TexturedPicture(seed).save(&buffer, "JPG", 80);
    return bytes;
}

// The table P(name, photo) of records rows; returns the photos' mean size in bytes.
qint64 MakeDatabase(const QString& path, int records) {
    std::vector<QByteArray> photos;
    for (int i = 0; i < kDistinctPhotos; ++i)
        photos.push_back(Photo(i));
    qint64 bytes = 0;
    bench::MakeTable(path, "create table P(name text, photo blob)", "insert into P values(?, ?)", records,
                     [&](int i) {
                         const QByteArray& photo = photos[size_t(i % kDistinctPhotos)];
                         bytes += photo.size();
                         return QVariantList{QStringLiteral("person%1").arg(i), photo};
                     });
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
        zz::jpeg::JpegFileToBmpFile(jpg, bmp);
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

// One side in this process; it fails unless every record gave its photo (or, for the grid,
// its row).
int RunSide(const QString& side, const QString& db, const QString& out, int records) {
    const int done = side == QLatin1String("ours")       ? Ours(db, out)
                     : side == QLatin1String("baseline") ? Baseline(db, out)
                                                         : Grid(db);
    return done == records ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv) {
    // Both sides with the allocator rules the programs start with.
    zz::app::KeepPhotoMemory();
    bench::UseOffscreenPlatform();
    QApplication app(argc, argv);
    zz::fs::SetProgramDir(QStringLiteral(ZZ_BIN_DIR));
    if (argc == 6 && QLatin1String(argv[1]) == QLatin1String("--side"))
        return RunSide(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                       QString::fromLocal8Bit(argv[4]), std::atoi(argv[5]));

    const int records = argc > 1 ? std::atoi(argv[1]) : kDefaultRecords;
    if (records <= 0) {
        std::fprintf(stderr, "usage: %s [records]\n", argv[0]);
        return EXIT_FAILURE;
    }
    QTemporaryDir folder;
    const QString db = folder.filePath(QStringLiteral("photos.mdb"));
    const qint64 photoBytes = MakeDatabase(db, records);
    std::printf("%d records, photos of %.1f KB on average, %.0f MB in the file\n", records,
                double(photoBytes) / 1024, double(QFileInfo(db).size()) / 1024 / 1024);

    // Both sides at once, each on its own core: a load that comes and goes weighs on both alike.
    const char* names[2] = {"ours", "baseline"};
    std::vector<std::vector<std::string>> programs;
    for (const char* name : names) {
        const QString out = folder.filePath(QString::fromLatin1(name));
        QDir().mkpath(out);
        programs.push_back(
            {"/proc/self/exe", "--side", name, db.toStdString(), out.toStdString(), std::to_string(records)});
    }
    const std::vector<bench::ProgramRun> sides = bench::RunProgramsTogether(programs);
    for (int i = 0; i < 2; ++i) {
        QDir(folder.filePath(QString::fromLatin1(names[i]))).removeRecursively();
        std::printf("%-8s %s in %.1f s (processor %.1f s), peak RSS %.0f MB\n", names[i],
                    sides[i].ok ? "every photo" : "FAILED", sides[i].realMs / 1000, sides[i].cpuMs / 1000,
                    double(sides[i].peakKiB) / 1024);
    }
    if (sides[1].realMs > 0 && sides[1].cpuMs > 0)
        std::printf("ratio ours / baseline: time %.2f, processor time %.2f, peak RSS %.2f\n",
                    sides[0].realMs / sides[1].realMs, sides[0].cpuMs / sides[1].cpuMs,
                    double(sides[0].peakKiB) / double(sides[1].peakKiB));

    const bench::ProgramRun grid = bench::RunProgram(
        {"/proc/self/exe", "--side", "grid", db.toStdString(), "-", std::to_string(records)});
    std::printf("grid: %s in %.2f s, start of the program included, peak RSS %.0f MB\n",
                grid.ok ? "every row shown" : "FAILED", grid.realMs / 1000, double(grid.peakKiB) / 1024);
    return sides[0].ok && sides[1].ok && grid.ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
