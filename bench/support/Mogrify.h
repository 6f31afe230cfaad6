#pragma once

#include "bench/support/Interleave.h"

#include <QString>
#include <QStringList>
#include <string>

// ImageMagick's mogrify, the peer the image tools' folder workers are measured against: one
// process doing the same work on copies of the same files.
namespace bench {

inline const QString kMogrify = QStringLiteral("/usr/bin/mogrify-im6.q16"); // Debian's, not a wrapper

// The side name running mogrify with options over copies of folder's *.<ext> files in one
// process; the copying lies outside the time.
Side MogrifySide(const std::string& name, const QString& folder, const QString& ext,
                 const QStringList& options);

// "[what: ]median of N runs in turn: <label> W ms, mogrify M ms for P photos; <label> / mogrify =
// R (goal: at most 0.5)" from the times of worker and mogrify.
void PrintAgainstMogrify(const SideTimes& times, const std::string& worker, const std::string& mogrify,
                         const char* label, int photos, const char* what = nullptr);

} // namespace bench
