#pragma once

#include <QString>
#include <QStringList>

// An Excel 97-2003 workbook (.xls) read through FreeXL, with cells given as the text that the
// platform's variant conversion produced from Excel's cell values:
//   numbers  whole numbers without ".0"; otherwise at most 15 significant digits; E notation
//            with a signed two-digit exponent from 1E15 and below 1E-4 ("1.10101199001011E+17",
//            "1E+15", "1E-05")
//   dates    the short date of the Chinese system locale, "yyyy/M/d"; a date with a time of
//            day "yyyy/M/d H:mm:ss"; a time alone "H:mm:ss"
//   text     as stored; an empty cell gives ""
namespace zz::excel {

enum class CellKind { Empty, Number, Text, Date };

struct Cell {
    CellKind kind = CellKind::Empty;
    QString text;
    double number = 0; // the value of a Number cell, every bit of it
};

class Workbook {
public:
    // Opens path and selects the first sheet. Raises zz::Exception with a clear message when
    // the file is missing, truncated, not a BIFF workbook, or protected by a password.
    explicit Workbook(const QString& path);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // The sheet names in workbook order.
    const QStringList& sheetNames() const { return sheetNames_; }

    // Makes sheet index (0-based) the one that rowCount, columnCount and cell read.
    void selectSheet(int index);
    int selectedSheet() const { return selected_; }

    // The used range of the selected sheet, counted from cell A1: the last used row and
    // column (0 and 0 for an empty sheet).
    int rowCount() const { return rows_; }
    int columnCount() const { return columns_; }

    // The cell at row and column, both counted from 1 as in Excel. Outside the used range a
    // cell is empty.
    Cell cell(int row, int column) const;

private:
    const void* handle_ = nullptr;
    QString path_;
    QStringList sheetNames_;
    int selected_ = -1;
    int rows_ = 0;
    int columns_ = 0;
};

// Formats a number as the variant conversion does (see above); exposed for the tests and the
// workbook conversion.
QString NumberText(double value);

} // namespace zz::excel
