#pragma once

#include "platform/excel/Cfb.h"

#include <QByteArray>

#include <vector>

namespace zz::excel {

// A compound file laid out afresh with the directory of source, byte for byte but for where
// each stream now starts and how long it is, and streams[i] as the content of stream entry i
// (the other entries' items are not used). Small streams go to the mini stream as the format
// asks; the sector size and version are those of source.
QByteArray WriteCompoundFile(const CompoundFile& source, const std::vector<QByteArray>& streams);

} // namespace zz::excel
