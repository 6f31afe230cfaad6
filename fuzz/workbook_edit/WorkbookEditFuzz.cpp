// Feeds arbitrary bytes to the cell writer as an .xls file, with a text for one cell that the
// last two bytes choose (the rest is the file: each seed is a workbook with two such bytes
// appended, a container cut short among them): whatever the bytes,
// writing either works or raises zz::Exception, and a workbook it wrote reads again with that cell holding
// the text and every other cell as it was.
#include "platform/excel/Biff.h"
#include "platform/excel/WorkbookEditor.h"
#include "platform/text/Exception.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool SameCell(const zz::excel::PlacedCell& a, const zz::excel::PlacedCell& b) {
    return a.row == b.row && a.column == b.column && a.cell.kind == b.cell.kind && a.cell.text == b.cell.text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size - 2));
    const int row = 1 + data[size - 2] % 16;
    const int column = 1 + data[size - 1] % 8;
    const QString text = QStringLiteral("证照/%1.jpg").arg(row);
    QByteArray written;
    try {
        written = zz::excel::WorkbookEditor(file).Result({{0, row, column, text}});
    } catch (const zz::Exception&) {
        return 0;
    }
    std::vector<zz::excel::Sheet> before;
    try {
        before = zz::excel::ParseWorkbook(file);
    } catch (const zz::Exception&) {
        return 0; // the reader refuses it; what the writer made of it need not read either
    }
    const std::vector<zz::excel::Sheet> after = zz::excel::ParseWorkbook(written);
    if (after.size() != before.size())
        std::abort();
    for (size_t s = 0; s < before.size(); ++s) {
        std::vector<zz::excel::PlacedCell> expected;
        for (const zz::excel::PlacedCell& cell : before[s].cells)
            if (s != 0 || cell.row != row || cell.column != column)
                expected.push_back(cell);
        if (s == 0) {
            const auto at =
                std::find_if(expected.begin(), expected.end(), [&](const zz::excel::PlacedCell& c) {
                    return c.row > row || (c.row == row && c.column > column);
                });
            expected.insert(at, {row, column, {zz::excel::CellKind::Text, text, 0}});
        }
        if (after[s].cells.size() != expected.size() ||
            !std::equal(expected.begin(), expected.end(), after[s].cells.begin(), SameCell))
            std::abort();
    }
    return 0;
}
