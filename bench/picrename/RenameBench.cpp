// The rename run over 10,000 records whose photos (16 KB each) lie in a tree of 100 folders,
// 100 a folder, found ignoring case and copied under new names, beside a baseline that copies
// the same files to the same names with std::filesystem::copy_file, the paths known. Each
// side runs three times, alternately, into a fresh save folder; the medians give the ratio.
// Run from anywhere: build/bench/picrename_bench
#include "bench/support/Measure.h"
#include "bench/support/Tables.h"
#include "framework/DataModule.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Query.h"
#include "tools/picrename/RenameRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

constexpr int kFolders = 100;
constexpr int kPhotos = 10000;
constexpr int kPhotoBytes = 16 * 1024;
constexpr int kRuns = 3;

struct Photo {
    QString name;   // the old name, without extension
    QString folder; // under the source folder
};

struct Fixture {
    QTemporaryDir dir;
    QString source, database;
    std::vector<Photo> photos;

    // The initializers rely on dir being declared before source and database, so its path exists
    // when they are built.
    Fixture() : source(dir.filePath("src/")), database(dir.filePath("people.mdb")) {
        // A fixed seed gives every run the same bytes, and refilling the buffer for each photo
        // keeps the 10,000 files different.
        QRandomGenerator random(7);
        QByteArray bytes(kPhotoBytes, Qt::Uninitialized);
        for (int i = 0; i < kPhotos; ++i) {
            // For example, i = 1234 gives the name "p01234" in the folder "d034/", so each of the
            // 100 folders holds 100 photos.
            const Photo photo{QStringLiteral("p%1").arg(i, 5, 10, QLatin1Char('0')),
                              QStringLiteral("d%1/").arg(i % kFolders, 3, 10, QLatin1Char('0'))};
            QDir().mkpath(source + photo.folder);
            random.fillRange(reinterpret_cast<quint32*>(bytes.data()), kPhotoBytes / 4);
            QFile file(source + photo.folder + photo.name + QStringLiteral(".jpg"));
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            photos.push_back(photo);
        }
        // Each row pairs a photo's old name with its index as the new name, so p01234 should be
        // copied as 1234.
        bench::MakeTable(database, "create table P(old text, new text)", "insert into P values(?, ?)",
                         kPhotos, [this](int i) {
                             return QVariantList{photos[i].name, QString::number(i)};
                         });
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Fixture fixture;
    zz::ado::TADOConnection connection;
    connection.SetConnectionString(framework::JetConnectionString(fixture.database));
    zz::ado::TADOQuery query;
    query.SetConnection(&connection);
    query.SQL().Add("select * from P");
    query.Open();
    // The save folder is left empty here and set on a copy of the request for each run.
    const picrename::RenameRequest request{{"old", "", ""}, {"new", "", ""}, fixture.source,
                                           QString(),       "JPG",           true};

    std::vector<double> run, copy;
    // The rename run and the plain copy alternate within each round, each into its own new save
    // folder, so no run meets files left by an earlier one.
    for (int i = 0; i < kRuns; ++i) {
        {
            // The folder is made inside the fixture's folder, on the same disk as the sources, and
            // is removed when this block ends.
            QTemporaryDir save(fixture.dir.filePath("run-XXXXXX"));
            picrename::RenameRequest into = request;
            into.saveFolder = save.path();
            const auto start = std::chrono::steady_clock::now();
            const picrename::RenameResult result = picrename::RenamePictures(query, into);
            // The time is kept in seconds, which the printed lines and the medians use.
            run.push_back(bench::MsSince(start) / 1000);
            // A short count is only printed; its time still counts toward the median.
            if (result.copied != kPhotos)
                std::printf("the run copied %d photos, not %d\n", result.copied, kPhotos);
        }
        {
            QTemporaryDir save(fixture.dir.filePath("copy-XXXXXX"));
            const std::filesystem::path to = save.path().toStdString();
            const auto start = std::chrono::steady_clock::now();
            for (int p = 0; p < kPhotos; ++p) {
                const Photo& photo = fixture.photos[p];
                // The baseline knows each path and writes index plus ".JPG", the same names the
                // rename run is given.
                std::filesystem::copy_file(
                    (fixture.source + photo.folder + photo.name + ".jpg").toStdString(),
                    to / (std::to_string(p) + ".JPG"));
            }
            copy.push_back(bench::MsSince(start) / 1000);
        }
        std::printf("run %d: rename run %.3f s, copy_file %.3f s\n", i + 1, run.back(), copy.back());
    }
    // The ratio is taken between the two medians: medians of 1.2 s and 0.8 s print 1.50.
    std::printf("%d photos in %d folders: rename run / copy_file = %.2f (medians %.3f s, %.3f s)\n", kPhotos,
                kFolders, bench::Median(run) / bench::Median(copy), bench::Median(run), bench::Median(copy));
    return 0;
}
