#pragma once

#include "platform/excel/Biff.h"
#include "platform/excel/Cell.h"

#include <QString>
#include <QStringList>

#include <vector>

// An Excel 97-2003 workbook (.xls), read whole by the reader program in a process of its own
// (a damaged file cannot crash or hang the tool), with its cells given as the text that the
// platform's variant conversion produced from Excel's cell values (see Cell.h).
namespace zz::excel {

class Workbook {
public:
    // Reads path and selects the first sheet. Raises zz::Exception naming path when the file
    // is missing, not a regular file, too large, truncated or damaged, not an Excel 97-2003
    // workbook, or protected by a password.
    explicit Workbook(const QString& path);

    // The sheet names in workbook order.
    const QStringList& sheetNames() const { return sheetNames_; }

    // Makes sheet index (0-based) the one that rowCount, columnCount and cell read.
    void selectSheet(int index);
    int selectedSheet() const { return selected_; }

    // The used range of the selected sheet, counted from cell A1: the last used row and
    // column (0 and 0 for an empty sheet).
    int rowCount() const { return sheets_[size_t(selected_)].rows; }
    int columnCount() const { return sheets_[size_t(selected_)].columns; }

    // The cell at row and column, both counted from 1 as in Excel. Outside the used range a
    // cell is empty.
    Cell cell(int row, int column) const;

private:
    QString path_;
    std::vector<Sheet> sheets_;
    QStringList sheetNames_;
    int selected_ = 0;
};

} // namespace zz::excel
