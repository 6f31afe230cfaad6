/*
 * Remembers a file's length and the bytes of each given range that lies inside it; Restore then
 * cuts the file back to that length and writes the bytes back.
 */
#include "platform/dbf/FileUndo.h"

namespace zz::dbf {

FileUndo::FileUndo(QFile& file, const std::vector<std::pair<qint64, qint64>>& ranges)
    : file_(file), size_(file.size()) {
    for (const auto& [offset, length] : ranges) {
        const qint64 inside = qMin(length, size_ - offset);
        if (inside > 0 && file_.seek(offset))
            kept_.emplace_back(offset, file_.read(inside));
    }
}

void FileUndo::Restore() {
    file_.resize(size_);
    for (const auto& [offset, bytes] : kept_)
        if (file_.seek(offset))
            file_.write(bytes);
    file_.flush();
}

} // namespace zz::dbf
