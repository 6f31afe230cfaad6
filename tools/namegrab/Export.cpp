/*
 * Turns the working table into the files of "另存为". SaveTargetOf picks the form and final path from
 * the chosen name and dialog filter. ShownRows reads a data set into six text cells per row, and
 * those rows feed SaveFoxProTable or TextTable/SaveTextTable. The Access form instead copies the
 * database file whole. Every failure is raised as zz::Exception with a message naming the path.
 */
#include "tools/namegrab/Export.h"

#include "imgprc/FileName.h"
#include "platform/ado/Query.h"
#include "platform/dbf/DbfTable.h"
#include "platform/fs/Files.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"

#include <QFileInfo>
#include <algorithm>
#include <array>

namespace namegrab {
namespace {

// The fixed column order: ShownRows' cells, the FoxPro columns and the text header all follow it.
// Each row is indexed 0 to 5 on that basis.
const std::array<QString, 6> kColumns = {QStringLiteral("no"),    QStringLiteral("name1"),
                                         QStringLiteral("name2"), QStringLiteral("c1"),
                                         QStringLiteral("c2"),    QStringLiteral("c3")};

struct Form {
    SaveForm form;
    const char* ext;
    const char* suffix;
};
// The order matches the dialog's filters 1 to 3, which SaveTargetOf relies on when it indexes by
// filterIndex - 1.
constexpr std::array<Form, 3> kForms = {{
    {SaveForm::Access, "MDB", ".mdb"},
    {SaveForm::FoxPro, "DBF", ".dbf"},
    {SaveForm::Text, "XLS", ".xls"},
}};

// FoxPro character fields hold at most 254 bytes; narrower ones than this look cramped when
// the table is browsed.
constexpr int kMaxTextWidth = 254;
// The starting width of each text column, which only grows from here.
constexpr int kMinTextWidth = 20;
// Width of the numeric "no" column, with no decimals.
constexpr int kNumberWidth = 10;

} // namespace

SaveTarget SaveTargetOf(const QString& chosen, int filterIndex) {
    const QString ext = imgprc::ExtractExt(chosen).toUpper();
    for (const Form& form : kForms)
        if (ext == QLatin1String(form.ext))
            return {form.form, chosen, false};
    // An index outside 1 to 3 is clamped: 0 gives the Access form with ".mdb" appended, and 7
    // gives the text form with ".xls".
    const Form& form = kForms[std::size_t(std::clamp(filterIndex, 1, 3) - 1)];
    return {form.form, chosen + QLatin1String(form.suffix), true};
}

std::vector<QStringList> ShownRows(zz::ado::TCustomADODataSet& rows) {
    // Field indexes are looked up once by name. The records are then read by number through
    // CellValue.
    std::array<int, kColumns.size()> fields{};
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        fields[i] = rows.FieldByName(kColumns[i]).Index();
    std::vector<QStringList> shown;
    shown.reserve(std::size_t(rows.RecordCount()));
    for (int record = 0; record < rows.RecordCount(); ++record) {
        QStringList texts;
        for (int field : fields)
            texts << zz::ado::ValueText(rows.CellValue(record, field));
        shown.push_back(texts);
    }
    return shown;
}

void SaveDatabaseCopy(const QString& database, const QString& path) {
    // Replacing the open working database by a copy of itself would leave the connection on
    // the old, deleted file, and every later change would be lost.
    const QFileInfo target(path);
    // The check also catches the same file reached through another name or a link. Requiring
    // exists() keeps a missing target's empty canonical path from matching.
    if (target.exists() && target.canonicalFilePath() == QFileInfo(database).canonicalFilePath())
        return;
    if (!zz::fs::CopyWholeFile(database, path))
        throw zz::Exception(QStringLiteral("无法保存数据库文件“%1”。").arg(path));
}

void SaveFoxProTable(const std::vector<QStringList>& rows, const QString& path) {
    std::vector<zz::dbf::Column> columns{{kColumns[0].toUpper(), 'N', kNumberWidth, 0}};
    for (std::size_t i = 1; i < kColumns.size(); ++i)
        columns.push_back({kColumns[i].toUpper(), 'C', kMinTextWidth, 0});
    std::vector<std::vector<QVariant>> values;
    values.reserve(rows.size());
    for (const QStringList& row : rows) {
        // An empty "no" is stored as NULL rather than as text.
        std::vector<QVariant> record{row[0].isEmpty() ? QVariant() : QVariant(row[0])};
        for (std::size_t i = 1; i < kColumns.size(); ++i) {
            // Widths are counted in GB18030 bytes, the encoding the table stores. A value of 30
            // bytes widens its column from 20 to 30. A value over 254 bytes aborts the save before
            // CreateTable runs, so no file is written.
            const int width = int(zz::text::EncodeGb18030(row[qsizetype(i)]).size());
            if (width > kMaxTextWidth)
                throw zz::Exception(QStringLiteral("“%1”长于 %2 个字节，FoxPro 表存不下，没有保存“%3”。")
                                        .arg(row[qsizetype(i)], QString::number(kMaxTextWidth), path));
            columns[i].length = std::max(columns[i].length, width);
            record.push_back(row[qsizetype(i)]);
        }
        values.push_back(std::move(record));
    }
    // The table layer's message is kept and the path is added to it.
    try {
        zz::dbf::CreateTable(path, zz::dbf::Flavor::FoxPro, columns, values);
    } catch (const zz::Exception& e) {
        throw zz::Exception(QStringLiteral("无法保存 FoxPro 表“%1”：%2").arg(path, e.message()));
    }
}

QByteArray TextTable(const std::vector<QStringList>& rows) {
    const auto line = [](const QStringList& cells) {
        QString text;
        // Each cell is taken by copy so it can be changed. The row {"1", "a\tb"} becomes "1\ta
        // b\t\r\n".
        for (QString cell : cells) {
            cell.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
            text += cell + u'\t';
        }
        return zz::text::EncodeGb18030(text + QStringLiteral("\r\n"));
    };
    // The header keeps "no", "name1" and "name2" lowercase but uppercases the c columns.
    QByteArray bytes = line({"no", "name1", "name2", "C1", "C2", "C3"});
    for (const QStringList& row : rows)
        bytes += line(row);
    return bytes;
}

void SaveTextTable(const std::vector<QStringList>& rows, const QString& path) {
    if (!zz::fs::WriteFileAtomic(path, TextTable(rows)))
        throw zz::Exception(QStringLiteral("无法保存文本文件“%1”。").arg(path));
}

} // namespace namegrab
