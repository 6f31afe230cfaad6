// The "生成" run over a folder of 100,000 files into the working table, beside the least the
// same work can cost: a bare listing of the folder (as `ls -f | wc -l` reads it: no stat, no
// sorting) and SQLite inserts of the same rows in one transaction with one prepared
// statement, and the run's listing alone. The sides run in turn (kRounds rounds), each on an
// emptied table and each giving every file its row; prints the medians and their ratio.
//   build/bench/namegrab_bench [files]
#include "bench/support/Interleave.h"
#include "bench/support/Measure.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Query.h"
#include "tools/namegrab/NameRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kSchema = "create table namegrab (no integer, name1 varchar(255), name2 varchar(255), "
                                "c1 varchar(255), c2 varchar(255), c3 varchar(255))";

void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error);
        std::exit(1);
    }
}

QString MakeDatabase(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    Exec(db, kSchema);
    sqlite3_close(db);
    return path;
}

void Empty(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    Exec(db, "delete from namegrab");
    sqlite3_close(db);
}

// Photo-like names, a tenth of them Chinese, with four kinds of extension.
void MakeFiles(const QString& folder, int count) {
    static const char* const kinds[] = {".jpg", ".JPG", ".bmp", ".png"};
    for (int i = 0; i < count; ++i) {
        const QString name =
            (i % 10 == 0 ? QStringLiteral("照片%1") : QStringLiteral("photo%1")).arg(i, 6, 10, QChar(u'0')) +
            QLatin1String(kinds[i % 4]);
        const int fd = ::open(QFile::encodeName(QDir(folder).filePath(name)).constData(),
                              O_CREAT | O_WRONLY | O_EXCL, 0644);
        if (fd < 0) {
            std::perror("open");
            std::exit(1);
        }
        ::close(fd);
    }
}

int Ours(const QString& folder, const QString& database) {
    zz::ado::TADOConnection connection;
    connection.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                   database);
    zz::ado::TADOTable table;
    table.SetConnection(&connection);
    table.SetTableName(QStringLiteral("namegrab"));
    return namegrab::AppendFileNames(table, folder, QStringLiteral("all "), 0).value_or(-1);
}

int Floor(const QString& folder, const QString& database) {
    std::vector<std::string> names;
    DIR* dir = opendir(QFile::encodeName(folder).constData());
    while (const dirent* entry = readdir(dir))
        if (entry->d_type == DT_REG && entry->d_name[0] != '.')
            names.emplace_back(entry->d_name);
    closedir(dir);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(database).constData(), &db);
    Exec(db, "begin");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "insert into namegrab (no, name1, name2) values (?, ?, ?)", -1, &insert, nullptr);
    int no = 0;
    for (const std::string& name : names) {
        const std::size_t dot = name.rfind('.');
        const std::string base = dot == std::string::npos ? std::string() : name.substr(0, dot);
        sqlite3_bind_int(insert, 1, ++no);
        sqlite3_bind_text(insert, 2, base.c_str(), int(base.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(db, "commit");
    sqlite3_close(db);
    return no;
}

// One side: a run on an emptied table (the emptying not timed), in milliseconds; -1 when it
// gave other than files rows.
bench::Side SideOf(const std::string& name, const std::function<int()>& run, const QString& database,
                   int files) {
    return {name, [=] {
                Empty(database);
                int rows = 0;
                const double ms = bench::TimeMs([&] { rows = run(); });
                return rows == files ? ms : -1;
            }};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir work;
    const QString folder = work.filePath(QStringLiteral("photos"));
    QDir().mkpath(folder);
    std::printf("making %d files...\n", files);
    MakeFiles(folder, files);
    const QString ours = MakeDatabase(work.filePath(QStringLiteral("namegrab.mdb")));
    const QString floor = MakeDatabase(work.filePath(QStringLiteral("floor.mdb")));
    const bench::SideTimes times = bench::Interleave(
        {SideOf(
             "生成 run", [&] { return Ours(folder, ours); }, ours, files),
         SideOf(
             "readdir + SQLite, one txn", [&] { return Floor(folder, floor); }, floor, files),
         // How much of the run the listing takes (it decodes the names, upper-cases and sorts them).
         SideOf(
             "listing alone",
             [&] { return int(namegrab::ListFolder(folder, QStringLiteral("all"))->size()); }, ours, files)});
    std::printf("medians: 生成 run %.3f s (listing %.3f s), floor %.3f s; ratio 生成 / floor: %.2f\n",
                times.Median("生成 run") / 1000, times.Median("listing alone") / 1000,
                times.Median("readdir + SQLite, one txn") / 1000,
                times.Ratio("生成 run", "readdir + SQLite, one txn"));
    return 0;
}
