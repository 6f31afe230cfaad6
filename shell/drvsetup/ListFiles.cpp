/*
 * Reads the installer's list files and interprets their lines: text becomes lines, config.ini
 * yields its setup program lines, a driver line yields its folder and list item, and a relative
 * line becomes an absolute path only inside a root.
 */
#include "shell/drvsetup/ListFiles.h"

#include "platform/text/Text.h"
#include "platform/text/TextFile.h"

#include <QDir>
#include <QRegularExpression>

namespace drvsetup {

QStringList TextLines(QString text) {
    if (text.isEmpty())
        return QStringList();
    // CR LF is replaced first so that it gives one break, not two: "a\r\nb\rc\n" becomes
    // "a\nb\nc\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // Only one closing line end is dropped, so "a\n\n" gives "a" and "".
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}

QStringList ReadTextLines(const QString& path) {
    return TextLines(zz::text::ReadTextFile(path, QStringLiteral("“%1”").arg(path)));
}

QString DriverDirOf(const QString& line, int mode) {
    const qsizetype separator = line.indexOf(QRegularExpression(QStringLiteral("[/\\\\]")));
    if (separator < 0)
        return QStringLiteral("error");
    // "ORACLE/setup": the separator is at 6, so mode 1 gives "ORACLE" and mode 2 gives "ORACLE/".
    return line.left(mode == 1 ? separator : separator + 1);
}

QString DriverItem(const QString& line) {
    return DriverDirOf(line, 1) + QStringLiteral("数据库驱动");
}

QStringList SetupProgramLines(const QStringList& config) {
    QStringList lines;
    // Indexes 7 to 17 at most, and fewer when the file is shorter.
    for (qsizetype i = kFirstSetupLine; i < config.size() && i < kFirstSetupLine + kMaxSetupPrograms; ++i) {
        if (config[i] == kSetupEnd)
            break;
        if (!zz::text::Trim(config[i]).isEmpty())
            lines << config[i];
    }
    return lines;
}

QString ProgramPath(const QString& root, const QString& relative) {
    QString path = zz::text::Trim(relative);
    path.replace(u'\\', u'/');
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    // A leading "/" or a drive letter such as "C:" marks an absolute path, which is refused.
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(drive))
        return QString();
    const QString base = QDir::cleanPath(root);
    const QString resolved = QDir::cleanPath(base + u'/' + path);
    // With root "/opt/app/", "../x" resolves to "/opt/x" and "." resolves to "/opt/app"; neither
    // lies below "/opt/app/", so both give "".
    return resolved.startsWith(base + u'/') ? resolved : QString();
}

} // namespace drvsetup
