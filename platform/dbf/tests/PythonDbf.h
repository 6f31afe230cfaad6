#pragma once

#include "tests/harness/Python.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Debian's python3-dbf as the independent reader and writer of DBF files in the tests.
namespace zz::dbf::test {

using zz::test::RunPython;

// The table at path as python3-dbf reads it: {"fields": [...], "rows": [{"deleted": b,
// "values": [...]}]}, texts without their padding blanks, bytes as "hex:..", dates ISO,
// logicals 1/0.
inline QJsonObject ReadWithPython(const QString& path) {
    static const QString script = QStringLiteral(R"(
import dbf, json, sys, datetime, decimal
t = dbf.Table(sys.argv[1])
t.open()
out = {'fields': list(t.field_names), 'rows': []}
for r in t:
    row = []
    for v in r:
        if isinstance(v, bytes): v = 'hex:' + v.hex()
        elif isinstance(v, datetime.datetime): v = v.strftime('%Y-%m-%d %H:%M:%S')
        elif isinstance(v, datetime.date): v = v.isoformat()
        elif isinstance(v, bool): v = int(v)
        elif isinstance(v, decimal.Decimal): v = float(v)
        elif isinstance(v, str): v = v.rstrip(' ')
        row.append(v)
    out['rows'].append({'deleted': dbf.is_deleted(r), 'values': row})
t.close()
print(json.dumps(out, ensure_ascii=False))
)");
    return QJsonDocument::fromJson(RunPython(script, {path})).object();
}

} // namespace zz::dbf::test
