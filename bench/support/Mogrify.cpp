#include "bench/support/Mogrify.h"

#include "bench/support/Photos.h"
#include "platform/fs/Files.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

namespace bench {

double MogrifyCopies(const QString& folder, const QString& ext, const QStringList& options) {
    const QDir source(folder);
    QTemporaryDir copies;
    QStringList arguments = options;
    for (const QString& name : source.entryList({QStringLiteral("*.") + ext}, QDir::Files)) {
        zz::fs::CopyWholeFile(source.filePath(name), copies.filePath(name));
        arguments << copies.filePath(name);
    }
    const ProgramRun run = RunProgram(kMogrify, arguments);
    return run.ok ? run.realMs : -1;
}

void MogrifyCase(benchmark::State& state, BestTimes& best, const std::string& name, const QString& folder,
                 const QString& ext, const QStringList& options, int photos) {
    for (auto _ : state) {
        const double ms = MogrifyCopies(folder, ext, options);
        if (ms < 0) {
            state.SkipWithError("mogrify failed");
            continue;
        }
        best.Record(state, name, ms);
        state.counters["photos"] = photos;
    }
}

void PrintAgainstMogrify(const BestTimes& best, const std::string& worker, const std::string& mogrify,
                         const char* label, int photos, const char* what) {
    const auto workerMs = best.Of(worker), mogrifyMs = best.Of(mogrify);
    if (!workerMs || !mogrifyMs)
        return;
    if (what != nullptr)
        std::printf("%s: ", what);
    std::printf("best of each: %s %.0f ms, mogrify %.0f ms for %d photos; %s / mogrify = %.2f (goal: at most "
                "0.5)\n",
                label, *workerMs, *mogrifyMs, photos, label, *workerMs / *mogrifyMs);
}

} // namespace bench
