#pragma once

#include <QString>

namespace framework {

// The names of one database tool's settings file and data link files.
struct ToolFiles {
    QString settingsFile;   // four-line settings file, in the start folder
    QString linkTemplate;   // delivered beside the program, never written
    QString linkWorking;    // made from the template in the start folder, edited by the dialog
    QString linkConnection; // the copy the link connection names, in the private "drive C"
    QString linkSaved;      // "保存数据设置" keeps the link here, in the start folder

    // A tool's row by its code: "picfetch", "picload", "picrename"; "layt" for printsheet.
    static ToolFiles For(const QString& code);
};

} // namespace framework
