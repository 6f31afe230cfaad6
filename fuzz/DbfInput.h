#pragma once

#include "fuzz/ScratchFolder.h"
#include "platform/dbf/Bytes.h"
#include "platform/fs/ReplaceFile.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

// A fuzz input as a DBF table with its memo file: the table part is as long as its own header
// says (header, records, end mark); the rest is the memo file, offered both as .fpt and as
// .dbt. Both are written into the scratch folder as t.dbf, t.fpt and t.dbt.
namespace fuzz {

inline void WriteScratchFile(const std::string& path, const QByteArray& bytes) {
    if (!zz::fs::ReplaceFileWith(path, bytes.constData(), static_cast<std::size_t>(bytes.size())))
        std::abort();
}

// The path of the table written from input.
inline QString WriteTableFiles(const QByteArray& input) {
    qsizetype tableLength = input.size();
    if (input.size() >= 12) {
        const std::uint64_t length =
            zz::dbf::ReadLe16(input, 8) +
            std::uint64_t(zz::dbf::ReadLe32(input, 4)) * zz::dbf::ReadLe16(input, 10) + 1;
        tableLength =
            static_cast<qsizetype>(std::min<std::uint64_t>(length, static_cast<std::uint64_t>(input.size())));
    }
    const std::string& folder = ScratchFolder();
    WriteScratchFile(folder + "/t.dbf", input.left(tableLength));
    WriteScratchFile(folder + "/t.fpt", input.mid(tableLength));
    WriteScratchFile(folder + "/t.dbt", input.mid(tableLength));
    return QString::fromStdString(folder + "/t.dbf");
}

} // namespace fuzz
