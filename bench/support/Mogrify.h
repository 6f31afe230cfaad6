#pragma once

#include "bench/support/BestTimes.h"

#include <QString>
#include <QStringList>
#include <string>

// ImageMagick's mogrify, the peer the image tools' folder workers are measured against: one
// process doing the same work on copies of the same files.
namespace bench {

inline const QString kMogrify = QStringLiteral("/usr/bin/mogrify-im6.q16"); // Debian's, not a wrapper

// The milliseconds mogrify takes with options over copies of folder's *.<ext> files, in one
// process; negative when it failed.
double MogrifyCopies(const QString& folder, const QString& ext, const QStringList& options);

// A bench case of MogrifyCopies over photos files: each iteration's time recorded in best under
// name, the count shown as the case's "photos".
void MogrifyCase(benchmark::State& state, BestTimes& best, const std::string& name, const QString& folder,
                 const QString& ext, const QStringList& options, int photos);

// "[what: ]best of each: <label> W ms, mogrify M ms for N photos; <label> / mogrify = R (goal:
// at most 0.5)" from the best times of worker and mogrify; nothing when one of them did not run.
void PrintAgainstMogrify(const BestTimes& best, const std::string& worker, const std::string& mogrify,
                         const char* label, int photos, const char* what = nullptr);

} // namespace bench
