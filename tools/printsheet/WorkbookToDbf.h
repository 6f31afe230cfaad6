#pragma once

#include <QString>

namespace zz::excel {
class Workbook;
}

namespace printsheet {

// Saves the selected sheet of book as a dBase IV table at path, replacing it whole: one field
// per column of the used range, every row of the used range one record, cells as the workbook
// gives their text. The field names are the texts of row 1, which is then no record; with
// addHeader the fields are named mv1, mv2, ... instead and row 1 is the first record. A name
// keeps at most 10 bytes; an empty or repeated one becomes mv and the column's number. Fields
// are character fields as wide as their longest value (a memo beyond 254 bytes). Raises
// zz::Exception when the sheet is empty or the table cannot be written.
void SaveSheetAsDbf(const zz::excel::Workbook& book, const QString& path, bool addHeader);

} // namespace printsheet
