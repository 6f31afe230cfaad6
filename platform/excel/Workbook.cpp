/*
 * Loads a workbook by asking the reader for an encoded answer and decoding it into sheets. A
 * decoding error or an empty sheet list is reported through reader::Fail under path. A selected
 * sheet index then drives cell lookups.
 */
#include "platform/excel/Workbook.h"

#include "platform/excel/Reasons.h"
#include "platform/excel/WorkbookWire.h"
#include "platform/reader/Reader.h"
#include "platform/text/Exception.h"

#include <algorithm>

namespace zz::excel {

Workbook::Workbook(const QString& path) : path_(path) {
    const QByteArray answer = reader::Read(reader::Kind::Workbook, path);
    try {
        sheets_ = DecodeSheets(answer);
    } catch (const Exception& error) {
        reader::Fail(reader::Kind::Workbook, path, error.message());
    }
    if (sheets_.empty())
        reader::Fail(reader::Kind::Workbook, path, NoWorksheetReason());
    for (const Sheet& sheet : sheets_)
        sheetNames_ << sheet.name;
}

void Workbook::selectSheet(int index) {
    if (index < 0 || index >= sheetNames_.size())
        reader::Fail(reader::Kind::Workbook, path_, QStringLiteral("没有第 %1 个工作表").arg(index + 1));
    selected_ = index;
}

// Binary search on (row, column), which holds only while the sheet's cells are sorted by row and
// then column. A position with no stored cell gives a default Cell.
Cell Workbook::cell(int row, int column) const {
    const std::vector<PlacedCell>& cells = sheets_[size_t(selected_)].cells;
    const auto found = std::lower_bound(cells.begin(), cells.end(), std::pair(row, column),
                                        [](const PlacedCell& cell, const std::pair<int, int>& place) {
                                            return std::pair(cell.row, cell.column) < place;
                                        });
    if (found == cells.end() || found->row != row || found->column != column)
        return {};
    return found->cell;
}

} // namespace zz::excel
