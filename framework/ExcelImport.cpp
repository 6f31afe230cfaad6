/*
 * Copies a workbook sheet into a fresh tempxls table and points the data module at it. ImportSheet
 * builds the columns from row 1, creates the table and inserts the data rows with bound values
 * inside one transaction, rolling back and rethrowing on any failure. TDM::ImportExcelSheet
 * reopens ADOConnection1 on tempxls.mdb in the start folder, imports, passes the headers to the
 * grid through SetGridColumns and opens ADOTable2.
 */
#include "framework/ExcelImport.h"

#include "framework/DataModule.h"
#include "platform/ado/Connection.h"
#include "platform/excel/Workbook.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"

namespace framework {

QStringList ImportSheet(const zz::excel::Workbook& book, zz::ado::TADOConnection& db) {
    QStringList headers;
    // Headers stop at the first blank: A1 "Name", B1 "Age" and an empty C1 give two columns, even
    // if D1 holds text.
    for (int c = 1; c <= book.columnCount(); ++c) {
        const QString header = zz::text::Trim(book.cell(1, c).text);
        if (header.isEmpty())
            break;
        headers << header;
    }
    if (headers.isEmpty())
        throw zz::Exception(QStringLiteral("工作表第一行第一列的标题为空，无法导入!"));

    QStringList columns, definitions, marks;
    for (const QString& header : headers) {
        // The same quoted name is used in both the CREATE and the INSERT, so the two always match.
        const QString quoted = db.QuoteIdentifier(header);
        columns << quoted;
        definitions << quoted + QStringLiteral(" VARCHAR(255)");
        marks << QStringLiteral("?");
    }
    db.Execute(QStringLiteral("CREATE TABLE tempxls (%1)").arg(definitions.join(u',')));
    const QString insert =
        QStringLiteral("INSERT INTO tempxls (%1) VALUES (%2)").arg(columns.join(u','), marks.join(u','));

    // All inserts form one transaction, so a failing row leaves no partial data behind.
    db.Execute(QStringLiteral("BEGIN"));
    try {
        int blankRun = 0;
        // blankRun counts consecutive all-blank rows, and any non-blank row resets it. A single
        // blank row inside the data is skipped, while blank rows 10 to 15 stop the loop before row
        // 16.
        for (int r = 2; r <= book.rowCount() && blankRun < 6; ++r) {
            QVariantList values;
            int blanks = 0;
            for (int c = 1; c <= headers.size(); ++c) {
                const QString text = book.cell(r, c).text;
                if (zz::text::Trim(text).isEmpty())
                    ++blanks;
                values << text;
            }
            if (blanks == headers.size()) {
                ++blankRun;
                continue;
            }
            blankRun = 0;
            db.Execute(insert, values);
        }
        db.Execute(QStringLiteral("COMMIT"));
    } catch (...) {
        // The error is passed on after the rollback, so the caller still sees why the import
        // failed.
        db.Execute(QStringLiteral("ROLLBACK"));
        throw;
    }
    return headers;
}

void TDM::ImportExcelSheet(const QString& path) {
    ADOConnection1->Close();
    ADOConnection1->SetConnectionString(JetConnectionString(StartFile(QStringLiteral("tempxls.mdb"))));
    ADOConnection1->Open();
    const zz::excel::Workbook book(path);
    const QStringList headers = ImportSheet(book, *ADOConnection1);
    if (SetGridColumns)
        SetGridColumns(headers);
    ADOTable2->SetConnection(ADOConnection1);
    ADOTable2->Open();
}

} // namespace framework
