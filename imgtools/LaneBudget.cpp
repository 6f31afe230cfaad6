#include "imgtools/LaneBudget.h"

#include "platform/picture/PictureReader.h"
#include "platform/text/Exception.h"

#include <atomic>

namespace imgtools {
namespace {

// One figure, the same on every machine, so what a run holds never depends on where it runs.
// 2 GiB: two pictures at the pixel limit fit it in every worker (the rotation worker holds 12
// bytes a pixel, about 800 MB for one), so even the largest pictures go two at a time, and 24 Mpx
// photos (about 290 MB) seven at a time. The weights are each picture's peak, which the pictures
// in hand seldom reach together: a run holds well under the budget.
constexpr long long kDefaultBudget = 2LL << 30;

std::atomic<long long> budget{kDefaultBudget};

} // namespace

long long LaneBudget() {
    return budget;
}

void SetLaneBudget(long long bytes) {
    budget = bytes;
}

long long PictureWeight(const QString& path, long long bytesPerPixel) {
    try {
        const QSize size = zz::picture::ReadPictureSize(path);
        return static_cast<long long>(size.width()) * size.height() * bytesPerPixel;
    } catch (const zz::Exception&) {
        return 0;
    }
}

LaneWeights WeighPictures(const QString& folder, long long bytesPerPixel) {
    return {
        [folder, bytesPerPixel](const QString& name) { return PictureWeight(folder + name, bytesPerPixel); },
        LaneBudget()};
}

} // namespace imgtools
