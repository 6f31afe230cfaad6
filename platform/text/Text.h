#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <string>

// Text rules of the platform the suite was designed on, reproduced exactly: trimming,
// conversions that raise on bad input, number formatting in the C locale, and the GB18030
// encoding of the text files the suite reads and writes.
namespace zz::text {

// Drops every character <= U+0020 at both ends (control characters included, unlike
// QString::trimmed, which drops only Unicode white space).
QString Trim(const QString& s);

// The folder a typed or stored text names, as every tool takes it: trimmed as Trim does, then
// ending in "/" ("" when the text is blank).
QString FolderOfText(const QString& text);

// Decimal integer with optional sign and surrounding blanks; "$" or "0x" prefix for hex.
// Raises zz::Exception (NotAnIntegerMessage) on anything else or overflow.
int StrToInt(const QString& s);
// The same for 64-bit values (student and ID numbers in large-integer columns).
qint64 StrToInt64(const QString& s);

// The message that refuses s as a whole number, wherever a text is read as one.
QString NotAnIntegerMessage(const QString& s);

// Decimal number in the C locale ("1.5", "-2e3", " 7 "). Raises zz::Exception on bad input.
long double StrToFloat(const QString& s);

// The shortest general decimal form with at most 15 significant digits: 6.66 -> "6.66",
// 130 -> "130", 1e20 -> "1E20", 0.00001 -> "1E-5".
QString FloatToStr(long double value);

// A date as the platform's variant conversion gave it, the same for every data source:
// "yyyy/M/d", followed by " H:mm:ss" unless the time is midnight ("2024/3/5", "1899/12/30 8:05:00",
// "9999/12/31").
QString DateTimeText(const QDate& date, const QTime& time = QTime(0, 0));

// The encoding of the suite's text files and of the Windows formats' text (settings files,
// lists, DBF text): GB18030, both ways (TextFile.h reads the files).
QByteArray EncodeGb18030(const QString& s);
QString DecodeGb18030(const QByteArray& bytes);

// How a message names what a run left out: at most the first kShortListNames of names joined
// by separator, then, when there are more, "等 N 个" with N the number of them all, so a box
// stays within the screen however many failed.
constexpr qsizetype kShortListNames = 10;
QString ShortList(const QStringList& names, const QString& separator = QStringLiteral("、"));

// A text of exactly n bytes copied from buffer (zero bytes included); n < 1 gives "".
std::string BufferToString(const char* buffer, int n);

} // namespace zz::text
