#pragma once

#include "tests/harness/Python.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// Debian's python3-xlrd as the independent reader of the workbooks the suite writes: every
// sheet with its merged ranges and each cell's kind, value and format index.
namespace zz::excel::test {

// {"sheets": [{"name": .., "merged": [[r0, r1, c0, c1]...], "cells": {"r,c": [kind, value, xf]}}]}
// with empty cells left out; a failure to open the file fails the test.
inline QJsonObject ReadWithXlrd(const QString& path) {
    static const QString script = QStringLiteral(R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
out = {'sheets': []}
for s in book.sheets():
    cells = {}
    for r in range(s.nrows):
        for c in range(s.ncols):
            cell = s.cell(r, c)
            if cell.ctype != xlrd.XL_CELL_EMPTY:
                cells['%d,%d' % (r, c)] = [cell.ctype, cell.value, cell.xf_index]
    out['sheets'].append({'name': s.name, 'merged': [list(m) for m in s.merged_cells], 'cells': cells})
print(json.dumps(out, ensure_ascii=False))
)");
    return QJsonDocument::fromJson(zz::test::RunPython(script, {path})).object();
}

} // namespace zz::excel::test
