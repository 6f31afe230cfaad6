#pragma once

#include <QString>
#include <QVariant>

#include <vector>

class QSqlQuery;

// Firebird text columns of CHARACTER SET NONE hold bytes in whatever code page wrote them (old
// InterBase databases made on Chinese systems hold GBK). Qt's driver reads every text as
// UTF-8 and turns such bytes into replacement characters, so they are read through a cast to
// ISO8859_1 instead, which carries each byte as one character, and decoded by the
// platform's rule for text of unknown encoding (UnknownText.h).
namespace zz::ado {

// The statement to run instead of sql (prepared as query by Qt's Firebird driver) so that its
// text columns of character set NONE keep their bytes; raw[i] tells whether column i is one.
// "" when no column is, or when sql cannot be wrapped (it is then run as it is).
QString StatementKeepingRawText(const QSqlQuery& query, const QString& sql, std::vector<bool>& raw);

// The text of a column so read: its bytes as UTF-8 or GB18030, whichever reads as the more
// plausible text (UnknownText.h).
QVariant RawText(const QVariant& latin1);

} // namespace zz::ado
