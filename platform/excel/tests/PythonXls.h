#pragma once

#include "tests/harness/Python.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <vector>

// Debian's python3-xlwt and python3-xlrd as the independent writer and reader of the
// workbooks in the tests.
namespace zz::excel::test {

// Writes a workbook with python3-xlwt to path: a sheet "名单" of 39 people (ID numbers as text
// "110101199000000001"..., names, decimal numbers, dates) with an empty column "照片" but for
// row 6, and a second sheet.
inline void WriteWithXlwt(const QString& path) {
    zz::test::RunPython(QStringLiteral(R"(
import sys, datetime, xlwt
b = xlwt.Workbook(encoding='utf-8')
s = b.add_sheet('名单')
for c, h in enumerate(['编号', '姓名', '年龄', '日期', '照片']):
    s.write(0, c, h)
for r in range(1, 40):
    s.write(r, 0, '1101011990%08d' % r)
    s.write(r, 1, '姓名%d' % r)
    s.write(r, 2, r * 1.5)
    s.write(r, 3, datetime.date(2000, 1, 1 + r % 28), xlwt.easyxf(num_format_str='yyyy-mm-dd'))
s.write(5, 4, 'old')
b.add_sheet('其他').write(0, 0, 'x')
b.save(sys.argv[1])
)"),
                        {path});
}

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

struct TextEdit {
    int sheet, row, column; // sheet from 0, row and column from 1
    QString text;
};

// What xlrd reads after the edits (after) is what it read before, but each edited cell a text
// with the format the cell had when it had one.
inline void ExpectOnlyEditsChanged(const QJsonObject& before, const QJsonObject& after,
                                   const std::vector<TextEdit>& edits) {
    QJsonArray sheets = before["sheets"].toArray();
    for (const TextEdit& e : edits) {
        QJsonObject sheet = sheets[e.sheet].toObject();
        QJsonObject cells = sheet["cells"].toObject();
        const QString place = QStringLiteral("%1,%2").arg(e.row - 1).arg(e.column - 1);
        const QJsonValue xf = cells.contains(place) ? cells[place].toArray()[2]
                                                    : after["sheets"][e.sheet]["cells"][place].toArray()[2];
        cells[place] = QJsonArray{1, e.text, xf};
        sheet["cells"] = cells;
        sheets[e.sheet] = sheet;
    }
    EXPECT_EQ(QJsonDocument(after["sheets"].toArray()).toJson().toStdString(),
              QJsonDocument(sheets).toJson().toStdString());
}

} // namespace zz::excel::test
