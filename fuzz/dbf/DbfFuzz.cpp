// Feeds arbitrary bytes to the DBF reader as a table and its memo file: whatever the bytes,
// opening and reading every value either works or raises zz::Exception.
#include "fuzz/ScratchFolder.h"
#include "platform/dbf/Bytes.h"
#include "platform/dbf/DbfTable.h"
#include "platform/fs/ReplaceFile.h"
#include "platform/text/Exception.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void WriteFile(const std::string& path, const QByteArray& bytes) {
    if (!zz::fs::ReplaceFileWith(path, bytes.constData(), static_cast<std::size_t>(bytes.size())))
        std::abort();
}

// The table part is as long as its own header says (header, records, end mark); the rest
// of the input is the memo file, offered both as .fpt and as .dbt.
qsizetype TableLength(const QByteArray& input) {
    if (input.size() < 12)
        return input.size();
    const std::uint64_t length = zz::dbf::ReadLe16(input, 8) +
                                 std::uint64_t(zz::dbf::ReadLe32(input, 4)) * zz::dbf::ReadLe16(input, 10) +
                                 1;
    return static_cast<qsizetype>(std::min<std::uint64_t>(length, static_cast<std::uint64_t>(input.size())));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = fuzz::ScratchFolder();
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype tableLength = TableLength(input);
    const QString table = QString::fromStdString(folder + "/t.dbf");
    WriteFile(folder + "/t.dbf", input.left(tableLength));
    WriteFile(folder + "/t.fpt", input.mid(tableLength));
    WriteFile(folder + "/t.dbt", input.mid(tableLength));
    try {
        zz::dbf::Table reader(table, zz::dbf::Table::Mode::ReadOnly);
        for (std::uint32_t record = 0; record < reader.recordCount(); ++record) {
            const QByteArray raw = reader.rawRecord(record);
            for (int field = 0; field < static_cast<int>(reader.fields().size()); ++field) {
                try {
                    reader.valueIn(raw, field);
                } catch (const zz::Exception&) {
                }
            }
        }
        if (reader.recordCount() > 0)
            zz::dbf::Pack(table);
    } catch (const zz::Exception&) {
    }
    return 0;
}
