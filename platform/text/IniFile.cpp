/*
 * Looks up one key in an ini text file following GetPrivateProfileString's rules. Lines are
 * scanned in order, and each section header switches whether the lines after it count. The first
 * matching key inside a matching section returns its value.
 */
#include "platform/text/IniFile.h"

#include "platform/text/Exception.h"
#include "platform/text/Text.h"
#include "platform/text/TextFile.h"

namespace zz::text {

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& path) {
    QString text;
    try {
        text = ReadTextFile(path, QStringLiteral("设置文件“%1”").arg(path));
    } catch (const Exception&) {
        // Any failure to read, including a file that is too large or not a regular file, counts as
        // a missing file.
        return defaultValue;
    }
    const QStringList lines = text.split(u'\n');
    bool inSection = false;
    for (const QString& raw : lines) {
        // Trim also drops a "\r" left over from CRLF line ends.
        const QString line = Trim(raw);
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // Without a "]", the rest of the line is the name, so "[ Main" and "[ Main ]" both
            // name Main.
            const QString name = Trim(line.mid(1, close < 0 ? -1 : close - 1));
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0 || Trim(line.left(eq)).compare(key, Qt::CaseInsensitive) != 0)
            continue;
        QString value = Trim(line.mid(eq + 1));
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return defaultValue;
}

} // namespace zz::text
