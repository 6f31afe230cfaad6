/*
 * Turns a NameRule into the columns it reads and the file name it builds from one record, both
 * using the same test for whether the suffix takes part.
 */
#include "tools/picrename/NameRule.h"

#include "imgprc/Spaces.h"
#include "platform/text/Text.h"

namespace picrename {

using zz::text::Trim;

namespace {

// Both conditions must hold. Example: connector "-" with suffix "无" gives false, as does connector
// "" with suffix "编号".
bool SuffixTakesPart(const NameRule& rule) {
    const QString suffix = Trim(rule.suffix);
    return !Trim(rule.connector).isEmpty() && !suffix.isEmpty() && suffix != QStringLiteral("无");
}

} // namespace

QStringList Columns(const NameRule& rule) {
    QStringList columns{Trim(rule.prefix)};
    if (SuffixTakesPart(rule))
        columns << Trim(rule.suffix);
    return columns;
}

QString BuildName(const NameRule& rule, const std::function<QString(const QString& column)>& value) {
    // The column name is trimmed before the lookup, and its value is trimmed after it.
    QString name = Trim(value(Trim(rule.prefix)));
    if (SuffixTakesPart(rule)) {
        const QString connector = Trim(rule.connector);
        const QString suffix = Trim(value(Trim(rule.suffix)));
        if (connector == QStringLiteral("无"))
            name += suffix;
        else if (connector == QStringLiteral("空格"))
            name += u' ' + suffix;
        else
            name += connector + suffix;
    }
    // Removing blanks comes last, so with "空格" the inserted blank disappears too; "张" plus "空格"
    // plus "3" gives "张3".
    return imgprc::RemoveSpaces(Trim(name));
}

} // namespace picrename
