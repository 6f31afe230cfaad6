#pragma once

#include "platform/excel/Cell.h"

#include <QByteArray>
#include <QString>

#include <vector>

// Our own reader of Excel 97-2003 workbooks (BIFF8 records in a compound file): the shared
// strings, the cell records, the results stored with formulas, and dates found through the
// cells' formats. Every size and index read from the file is checked against the data.
namespace zz::excel {

// A cell at its place, row and column counted from 1.
struct PlacedCell {
    int row = 0;
    int column = 0;
    Cell cell;
};

struct Sheet {
    QString name;
    // The used range counted from A1: the last row and column that hold a cell record.
    int rows = 0;
    int columns = 0;
    std::vector<PlacedCell> cells; // by row, then column; one per place, no empty ones
};

// The largest sheet a workbook of this format holds.
constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;

// Every worksheet of the workbook whose file holds bytes, in workbook order. Raises
// zz::Exception with the reason (no file name) when the bytes are not an Excel 97-2003
// workbook, are damaged or cut short, or the workbook is protected by a password.
std::vector<Sheet> ParseWorkbook(const QByteArray& file);

// Whether a number format shows dates or times: its code, or the number of a built-in format
// when code is null.
bool IsDateFormat(int index, const QString& code);

} // namespace zz::excel
