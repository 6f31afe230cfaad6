/*
 * Reads one of the suite's text files through fs::ReadRegularFile, capped at kLargestTextFile,
 * then decodes it as GB18030.
 */
#include "platform/text/TextFile.h"

#include "platform/fs/RegularFile.h"
#include "platform/text/Text.h"

namespace zz::text {

QString ReadTextFile(const QString& path, const QString& what, QIODevice::OpenMode mode) {
    return DecodeGb18030(fs::ReadRegularFile(path, kLargestTextFile, what, mode));
}

} // namespace zz::text
