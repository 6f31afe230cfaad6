#pragma once

#include "platform/excel/Cfb.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// Writes text into cells of an Excel 97-2003 workbook and lays the file out again, keeping
// everything else as it was: every other record byte for byte (other cells, formats, formulas
// and their results, the shared strings, names, the other sheets) and the container's other
// streams. A text goes into its cell as a LABEL record with the cell's format; the positions
// that records keep of each other (the sheets' places in the workbook globals, the row and
// cell index records) are worked out again.
namespace zz::excel {

// The longest text a cell receives: the width the data layer gives a workbook's text columns.
constexpr int kMaxCellText = 255;

struct CellEdit {
    int sheet = 0;  // among the worksheets, as ParseWorkbook gives them, from 0
    int row = 0;    // from 1, as in Excel
    int column = 0; // from 1
    QString text;
};

class WorkbookEditor {
public:
    // Reads the container and the records of file. Raises zz::Exception with the reason (no
    // file name) when the workbook cannot be rewritten safely: not an Excel 97-2003 workbook
    // (an older one included), protected by a password, damaged, or laid out in a way this
    // editor does not follow.
    explicit WorkbookEditor(const QByteArray& file);
    ~WorkbookEditor();
    WorkbookEditor(const WorkbookEditor&) = delete;
    WorkbookEditor& operator=(const WorkbookEditor&) = delete;

    // The file with the texts of edits set (of two edits of one cell, the later). Raises
    // zz::Exception with the reason when a text is too long, a place is outside its sheet or
    // holds a formula, or no row of the sheet has a cell to place the text beside. Later edits
    // go to an editor of the file this returns.
    QByteArray Result(const std::vector<CellEdit>& edits = {}) const;

    // Raises as Result does for edits, without laying the file out.
    void Check(const std::vector<CellEdit>& edits) const;

private:
    struct Parsed;

    QByteArray Lay(const std::vector<CellEdit>& edits, bool checkOnly) const;

    QByteArray file_;
    std::unique_ptr<Parsed> parsed_;
};

} // namespace zz::excel
