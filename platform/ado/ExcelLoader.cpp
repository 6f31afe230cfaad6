/*
 * Copies each sheet of a workbook into SQLite tables within a single transaction. For each sheet,
 * ColumnNames takes the names from row 1 and NumberColumns types each column by scanning the rows
 * below. CopySheet then builds the column definitions and hands CreateFilledTable a callback that
 * binds one sheet row per call until the rows run out. The shared state is the workbook's selected
 * sheet: every book.cell and rowCount call reads whichever sheet LoadWorkbook last selected.
 */
#include "platform/ado/ExcelLoader.h"

#include "platform/ado/SqliteProvider.h"
#include "platform/excel/Workbook.h"
#include "platform/text/Exception.h"

#include <QStringList>
#include <sqlite3.h>

namespace zz::ado {

namespace {

// Column names from the header row; blanks and repeats get the position's name "F<n>".
QStringList ColumnNames(const excel::Workbook& book) {
    QStringList names;
    // At least one column, so a sheet with no used columns still gives a table with the single
    // column F1.
    const int columns = std::max(book.columnCount(), 1);
    for (int c = 1; c <= columns; ++c) {
        QString name = book.cell(1, c).text.trimmed();
        bool taken = false;
        for (const QString& other : names)
            taken = taken || other.compare(name, Qt::CaseInsensitive) == 0;
        if (name.isEmpty() || taken)
            name = QStringLiteral("F%1").arg(c);
        names << name;
    }
    return names;
}

// A column whose cells below the header are all numbers (empty cells aside) is a number
// column, as the Jet Excel driver types it; every other column is text.
std::vector<bool> NumberColumns(const excel::Workbook& book, int columns) {
    std::vector<bool> numbers(size_t(columns), false);
    for (int c = 1; c <= columns; ++c) {
        bool any = false;
        bool all = true;
        // Stops at the first cell that is neither a number nor empty. A column that is empty below
        // the header leaves any false and stays text.
        for (int r = 2; r <= book.rowCount() && all; ++r) {
            const excel::CellKind kind = book.cell(r, c).kind;
            any = any || kind == excel::CellKind::Number;
            all = kind == excel::CellKind::Number || kind == excel::CellKind::Empty;
        }
        numbers[size_t(c - 1)] = any && all;
    }
    return numbers;
}

QStringList CopySheet(const excel::Workbook& book, const QString& table, sqlite3* db) {
    const QStringList names = ColumnNames(book);
    const std::vector<bool> numbers = NumberColumns(book, int(names.size()));
    QStringList definitions;
    for (qsizetype i = 0; i < names.size(); ++i)
        definitions << QuoteIdentifier(names[i]) +
                           (numbers[size_t(i)] ? QStringLiteral(" DOUBLE") : QStringLiteral(" VARCHAR(255)"));
    int row = 1;
    // row starts on the header and is advanced before each bind, so the first record is sheet row
    // 2. The callback returns false once row passes rowCount.
    CreateFilledTable(db, table, definitions, [&](sqlite3_stmt* stmt) {
        if (++row > book.rowCount())
            return false;
        for (int c = 1; c <= int(names.size()); ++c) {
            const excel::Cell cell = book.cell(row, c);
            if (cell.kind == excel::CellKind::Empty) {
                // SQLite parameters count from 1, so sheet column c binds parameter c.
                sqlite3_bind_null(stmt, c);
            } else if (numbers[size_t(c - 1)]) {
                sqlite3_bind_double(stmt, c, cell.number);
            } else {
                const QByteArray text = cell.text.toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, because text is destroyed at the
                // end of this iteration.
                sqlite3_bind_text(stmt, c, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
        return true;
    });
    return names;
}

} // namespace

std::vector<WorkbookTable> LoadWorkbook(const QString& path, sqlite3* db) {
    excel::Workbook book(path);
    std::vector<WorkbookTable> tables;
    // All sheets are copied inside one transaction instead of committing each inserted row
    // separately.
    ExecSqlite(db, QStringLiteral("BEGIN"));
    for (int i = 0; i < book.sheetNames().size(); ++i) {
        // Must come before CopySheet, whose reads all go to the selected sheet.
        book.selectSheet(i);
        // For example, the sheet Sheet1 becomes the table Sheet1$.
        const QString table = book.sheetNames()[i] + u'$';
        tables.push_back({table, CopySheet(book, table, db)});
    }
    ExecSqlite(db, QStringLiteral("COMMIT"));
    return tables;
}

} // namespace zz::ado
