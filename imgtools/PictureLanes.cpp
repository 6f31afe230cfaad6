#include "imgtools/PictureLanes.h"

#include <QThread>

namespace imgtools {

int PictureLanes() {
    return std::max(1, QThread::idealThreadCount());
}

} // namespace imgtools
