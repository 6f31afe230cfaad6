#pragma once

#include <QString>

// One cell of a workbook as the platform's variant conversion turned Excel's cell value into
// text:
//   numbers  whole numbers without ".0"; otherwise at most 15 significant digits; E notation
//            with a signed two-digit exponent from 1E15 and below 1E-4 ("1.10101199001011E+17",
//            "1E+15", "1E-05")
//   dates    numbers shown through a date or time format: the short date of the Chinese system
//            locale, "yyyy/M/d"; with a time of day "yyyy/M/d H:mm:ss"; a time alone "H:mm:ss"
//   booleans "True" or "False"
//   text     as stored; an empty text, an empty cell and an error value give ""
// A formula cell gives the result that was stored with it.
namespace zz::excel {

enum class CellKind { Empty, Number, Text, Date, Boolean };

struct Cell {
    CellKind kind = CellKind::Empty;
    QString text;
    double number = 0; // the value of a Number, Date or Boolean cell, every bit of it
};

// Formats a number as the variant conversion does (see above).
QString NumberText(double value);

// The text of a date or time cell whose stored value is serial: days since 1900-01-00 (or,
// when the workbook counts from 1904, since 1904-01-01), the fraction the time of day. Gives
// a null string when serial is not a date Excel can show.
QString DateCellText(double serial, bool from1904);

} // namespace zz::excel
