#pragma once

#include <QString>

namespace drvsetup {

inline const QString kSybaseLibrary = QStringLiteral("sydaase.dll");
inline const QString kSybaseResources = QStringLiteral("sydaaser.dll");

// Installs the Sybase driver: copies its two libraries from exeDir + "tools/SYBASE/" into
// systemDir (both ending in "/"), leaving a file that is already there untouched, then loads
// the library in systemDir and calls its DllRegisterServer. The library is loaded only when it
// is the installer's own (copied now, or byte for byte the same), so a foreign file of that
// name is never run. Returns "" on success, otherwise what failed.
QString InstallSybaseDriver(const QString& exeDir, const QString& systemDir);

} // namespace drvsetup
