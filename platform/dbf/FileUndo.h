#pragma once

#include <QByteArray>
#include <QFile>

#include <utility>
#include <vector>

// What a change of a file in place may spoil, kept to be put back should the change fail
// part-way (a full disk): the file's length and the bytes of the ranges it overwrites.
namespace zz::dbf {

class FileUndo {
public:
    // Keeps file's length and the bytes of each (offset, length) range that lies inside it.
    FileUndo(QFile& file, const std::vector<std::pair<qint64, qint64>>& ranges);

    // The file cut back to its old length, the kept bytes written where they were. Best effort:
    // it runs while another failure is on its way to the caller.
    void Restore();

private:
    QFile& file_;
    qint64 size_;
    std::vector<std::pair<qint64, QByteArray>> kept_;
};

} // namespace zz::dbf
