// Feeds arbitrary bytes to the workbook reader as an .xls file: whatever the bytes, reading
// either works or raises zz::Exception, and what it read survives the way to the tool.
#include "platform/excel/Biff.h"
#include "platform/excel/WorkbookWire.h"
#include "platform/text/Exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<zz::excel::Sheet> sheets;
    try {
        sheets = zz::excel::ParseWorkbook(file);
    } catch (const zz::Exception&) {
        return 0;
    }
    const std::vector<zz::excel::Sheet> back = zz::excel::DecodeSheets(zz::excel::EncodeSheets(sheets));
    if (back.size() != sheets.size())
        std::abort();
    for (size_t i = 0; i < back.size(); ++i)
        if (back[i].cells.size() != sheets[i].cells.size() || back[i].rows != sheets[i].rows)
            std::abort();
    return 0;
}
