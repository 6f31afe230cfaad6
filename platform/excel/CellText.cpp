#include "platform/excel/Cell.h"

#include "platform/text/Text.h"

#include <QDate>
#include <QTime>

#include <cmath>
#include <cstdio>

namespace zz::excel {

namespace {

// The last moment Excel shows as a date: 9999-12-31 23:59:59, counted from 1899-12-30.
constexpr double kLastDay = 2958466;
// Days from 1899-12-30 to 1904-01-01, where the 1904 date system starts.
constexpr double k1904Offset = 1462;

} // namespace

QString NumberText(double value) {
    if (value == 0) // no "-0"
        return QStringLiteral("0");
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    return QString::fromLatin1(buffer);
}

QString DateCellText(double serial, bool from1904) {
    if (!std::isfinite(serial) || serial < 0)
        return QString();
    // The variant conversion counts days from 1899-12-30. Excel's 1900 system counts from
    // 1900-01-00 and holds the non-existent 1900-02-29 as day 60, so only days before it
    // are one off.
    const double days = from1904 ? serial + k1904Offset : (serial >= 1 && serial < 60 ? serial + 1 : serial);
    if (days >= kLastDay)
        return QString();
    qint64 whole = qint64(std::floor(days));
    qint64 seconds = std::llround((days - double(whole)) * 86400);
    if (seconds == 86400) {
        ++whole;
        seconds = 0;
    }
    if (whole >= qint64(kLastDay)) // rounded up past the last second
        return QString();
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    if (whole == 0) // no date part: a time alone
        return time.toString(QStringLiteral("H:mm:ss"));
    return text::DateTimeText(QDate(1899, 12, 30).addDays(whole), time);
}

} // namespace zz::excel
