#include "imgtools/PictureLanes.h"

#include <QThreadPool>

namespace imgtools {

// Qt's own count of threads worth running, which a test or a bench can lower to 1 for a run of
// one picture at a time.
int PictureLanes() {
    return std::max(1, QThreadPool::globalInstance()->maxThreadCount());
}

} // namespace imgtools
