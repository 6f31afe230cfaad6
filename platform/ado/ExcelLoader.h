#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct sqlite3;

namespace zz::ado {

// Copies every sheet of an .xls workbook into db as a table named after the sheet plus "$"
// ("Sheet1$"), as the Jet Excel driver shows a workbook: the first row gives the column
// names (an empty header becomes F1, F2... by position), every other row of the used range
// is a record, each cell the text the workbook shows (a column of numbers as numbers), an
// empty cell NULL. Record n (its rowid) is row n + 1 of the sheet, column i of a table column
// i + 1. Returns each sheet's table and column names, in workbook order. Raises zz::Exception
// when the workbook cannot be read.
struct WorkbookTable {
    QString name;
    QStringList columns;
};
std::vector<WorkbookTable> LoadWorkbook(const QString& path, sqlite3* db);

} // namespace zz::ado
