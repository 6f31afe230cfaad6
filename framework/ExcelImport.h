#pragma once

#include <QStringList>

namespace zz::ado {
class TADOConnection;
}
namespace zz::excel {
class Workbook;
}

namespace framework {

// Reads the selected sheet of book into a new table "tempxls" of db: one text column of up
// to 255 characters per header of row 1 (trimmed; the first empty header ends the row), then
// every row below with at least one non-blank cell, stored untrimmed. Six all-blank rows in a
// row end the sheet. Returns the column names. Raises zz::Exception when the first header is
// empty or the database refuses the table or a row.
QStringList ImportSheet(const zz::excel::Workbook& book, zz::ado::TADOConnection& db);

} // namespace framework
