// Feeds arbitrary bytes to the DBF reader as a table and its memo file: whatever the bytes,
// opening and reading every value either works or raises zz::Exception.
#include "platform/dbf/Bytes.h"
#include "platform/dbf/DbfTable.h"
#include "platform/text/Exception.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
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
    // In memory when the system offers it: the files are rewritten for every input.
    static QTemporaryDir dir(QDir("/dev/shm").exists()
                                 ? QStringLiteral("/dev/shm/dbf_fuzzXXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/dbf_fuzzXXXXXX"));
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype tableLength = TableLength(input);
    const QString table = dir.filePath("t.dbf");
    WriteFile(table, input.left(tableLength));
    WriteFile(dir.filePath("t.fpt"), input.mid(tableLength));
    WriteFile(dir.filePath("t.dbt"), input.mid(tableLength));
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
