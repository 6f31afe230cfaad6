#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace zz::ado {
class TCustomADODataSet;
}

// "另存为": the working table saved as a copy of the working database, a Visual FoxPro table
// or a tab-separated text file that spreadsheet programs open.
namespace namegrab {

enum class SaveForm { Access, FoxPro, Text };

struct SaveTarget {
    SaveForm form;
    QString path;        // the chosen name, with the form's extension appended when it lacks it
    bool extensionAdded; // the save dialog asked about the name as typed, not about path
};

// The form and final name of a chosen file: an extension typed by the user (mdb, dbf or xls,
// any case) wins over the filter (1 Access, 2 FoxPro, 3 text); with any other extension the
// filter's form applies and its extension is appended ("list.txt" becomes "list.txt.xls").
SaveTarget SaveTargetOf(const QString& chosen, int filterIndex);

// The rows a data set shows, first to last, each the texts of the columns no, name1, name2,
// c1, c2, c3 (a NULL gives ""). The cursor does not move.
std::vector<QStringList> ShownRows(zz::ado::TCustomADODataSet& rows);

// Each save replaces path through the suite's write helper, so a failure leaves an old file
// as it was, and raises zz::Exception naming path when it could not save.

// The working database file as it is, every table included. Saving it onto itself changes
// nothing.
void SaveDatabaseCopy(const QString& database, const QString& path);

// A Visual FoxPro free table with the six columns: no a number, the others texts as wide as
// their longest value (GB18030, at most 254 bytes).
void SaveFoxProTable(const std::vector<QStringList>& rows, const QString& path);

// The text form: a header line, then one line a row; every value followed by a tab, every
// line ending in CR LF, GB18030 without a byte-order mark. A tab or line break inside a value
// becomes a blank, so each row stays one line of six cells.
QByteArray TextTable(const std::vector<QStringList>& rows);
void SaveTextTable(const std::vector<QStringList>& rows, const QString& path);

} // namespace namegrab
