// Feeds arbitrary bytes to the DBF reader as a table and its memo file: whatever the bytes,
// opening and reading every value either works or raises zz::Exception.
#include "fuzz/DbfInput.h"
#include "platform/dbf/DbfTable.h"
#include "platform/text/Exception.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString table =
        fuzz::WriteTableFiles(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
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
