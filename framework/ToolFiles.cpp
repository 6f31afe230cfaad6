/*
 * Derives each tool's file names from its code. Code "abc" gives the settings file
 * "mvtool_abc.ini" and the link files "mvtoolsave_abc.udl", "mvtool_abc.udl" and
 * "toolsave_abc.udl"; code "layt" uses "printsheet_defaultdb.ini" for settings instead.
 */
#include "framework/ToolFiles.h"

namespace framework {

ToolFiles ToolFiles::For(const QString& code) {
    ToolFiles files;
    files.settingsFile = code == QLatin1String("layt") ? QStringLiteral("printsheet_defaultdb.ini")
                                                       : QStringLiteral("mvtool_%1.ini").arg(code);
    files.linkTemplate = QStringLiteral("mvtoolsave_%1.udl").arg(code);
    files.linkWorking = QStringLiteral("mvtool_%1.udl").arg(code);
    // linkConnection names the same file as linkWorking.
    files.linkConnection = QStringLiteral("mvtool_%1.udl").arg(code);
    files.linkSaved = QStringLiteral("toolsave_%1.udl").arg(code);
    return files;
}

} // namespace framework
