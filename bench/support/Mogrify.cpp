/*
 * Builds mogrify's side of a comparison and prints the comparison line. Each run copies the
 * folder's files with the extension into a fresh temporary folder, then one mogrify call takes
 * every copy.
 */
#include "bench/support/Mogrify.h"

#include "bench/support/Photos.h"
#include "platform/fs/Files.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

namespace bench {

Side MogrifySide(const std::string& name, const QString& folder, const QString& ext,
                 const QStringList& options) {
    // Folder, ext and options are captured by value, so the side can run after the caller's
    // arguments are gone.
    return {name, [folder, ext, options] {
                const QDir source(folder);
                QTemporaryDir copies;
                QStringList arguments = options;
                for (const QString& file : source.entryList({QStringLiteral("*.") + ext}, QDir::Files)) {
                    zz::fs::CopyWholeFile(source.filePath(file), copies.filePath(file));
                    arguments << copies.filePath(file);
                }
                const ProgramRun run = RunProgram(kMogrify, arguments);
                // realMs covers only spawn to exit, so the copying stays outside the time. A
                // nonzero exit gives -1, which Interleave takes as a failed run.
                return run.ok ? run.realMs : -1;
            }};
}

void PrintAgainstMogrify(const SideTimes& times, const std::string& worker, const std::string& mogrify,
                         const char* label, int photos, const char* what) {
    if (what != nullptr)
        std::printf("%s: ", what);
    std::printf(
        "median of %d runs in turn: %s %.0f ms, mogrify %.0f ms for %d photos; %s / mogrify = %.2f (goal: "
        "at most 0.5)\n",
        kRounds, label, times.Median(worker), times.Median(mogrify), photos, label,
        times.Ratio(worker, mogrify));
}

} // namespace bench
