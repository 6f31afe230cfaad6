/*
 * Converts a workbook sheet into a dBase IV table in two passes. The first makes one character
 * field per column with a unique name. The second takes every record, widening each field to its
 * longest value in GB18030 bytes. Fields wider than 254 bytes become memo fields before
 * CreateTable writes the table.
 */
#include "tools/printsheet/WorkbookToDbf.h"

#include "platform/dbf/DbfTable.h"
#include "platform/excel/Workbook.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"

#include <QSet>
#include <algorithm>

namespace printsheet {
namespace {

constexpr int maxNameBytes = 10;
constexpr int maxCharacterBytes = 254;

qsizetype Bytes(const QString& text) {
    return zz::text::EncodeGb18030(text).size();
}

// text cut to at most maxNameBytes bytes, never inside a character.
QString FieldName(const QString& text) {
    QString name = zz::text::Trim(text);
    while (Bytes(name) > maxNameBytes)
        name.chop(name.back().isLowSurrogate() ? 2 : 1);
    return name;
}

} // namespace

void SaveSheetAsDbf(const zz::excel::Workbook& book, const QString& path, bool addHeader) {
    const int columns = book.columnCount();
    if (columns == 0 || book.rowCount() == 0)
        throw zz::Exception(QStringLiteral("工作表是空的，无法转换!"));
    const int firstRecord = addHeader ? 1 : 2;

    std::vector<zz::dbf::Column> fields;
    QSet<QString> taken;
    for (int c = 1; c <= columns; ++c) {
        const QString numbered = QStringLiteral("mv%1").arg(c);
        QString name = addHeader ? numbered : FieldName(book.cell(1, c).text);
        // Names are compared upper-cased, so "Name" and "NAME" count as repeated. For example,
        // with a header "mv2" in column 1 and an empty one in column 2, column 2 falls back to
        // "mv2", which is taken, and the loop below makes it "mv2_1".
        if (name.isEmpty() || taken.contains(name.toUpper()))
            name = numbered;
        for (int k = 1; taken.contains(name.toUpper()); ++k)
            name = QStringLiteral("mv%1_%2").arg(c).arg(k);
        taken.insert(name.toUpper());
        // Width starts at 1, so a column of only empty cells still gets a one-byte field.
        fields.push_back({name, 'C', 1, 0});
    }

    std::vector<std::vector<QVariant>> records;
    for (int r = firstRecord; r <= book.rowCount(); ++r) {
        std::vector<QVariant> record;
        for (int c = 1; c <= columns; ++c) {
            const QString text = book.cell(r, c).text;
            zz::dbf::Column& field = fields[std::size_t(c - 1)];
            field.length = int(std::max<qsizetype>(field.length, Bytes(text)));
            record.emplace_back(text);
        }
        records.push_back(std::move(record));
    }
    for (zz::dbf::Column& field : fields)
        if (field.length > maxCharacterBytes)
            field = {field.name, 'M', 0, 0};
    zz::dbf::CreateTable(path, zz::dbf::Flavor::DBase4, fields, records);
}

} // namespace printsheet
