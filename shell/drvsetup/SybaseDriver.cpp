/*
 * Puts the Sybase driver in place and registers it: it copies any missing libraries into the
 * system folder, checks that the library there is the installer's own, then loads it and runs
 * DllRegisterServer, turning each failure into a message text.
 */
#include "shell/drvsetup/SybaseDriver.h"

#include "platform/app/DynamicLibrary.h"
#include "platform/fs/Files.h"

#include <QFileInfo>

namespace drvsetup {
namespace {

bool SameBytes(const QString& a, const QString& b) {
    QByteArray first, second;
    // An unreadable file makes the pair count as different, so the library is then not loaded.
    return zz::fs::ReadWholeFile(a, first) && zz::fs::ReadWholeFile(b, second) && first == second;
}

} // namespace

QString InstallSybaseDriver(const QString& exeDir, const QString& systemDir) {
    const QString source = exeDir + QStringLiteral("tools/SYBASE/");
    bool libraryCopied = false;
    for (const QString& name : {kSybaseLibrary, kSybaseResources}) {
        const QString target = systemDir + name;
        // A file already in the system folder is kept as it is and never overwritten.
        if (QFileInfo::exists(target))
            continue;
        if (!zz::fs::CopyWholeFile(source + name, target))
            return QStringLiteral("无法把%1复制到%2").arg(source + name, systemDir);
        // Only the main library matters here: if it was copied now, it is known to be the
        // installer's own.
        libraryCopied = libraryCopied || name == kSybaseLibrary;
    }
    const QString library = systemDir + kSybaseLibrary;
    // A library that was already there is loaded only when its bytes equal the packaged one.
    if (!libraryCopied && !SameBytes(source + kSybaseLibrary, library))
        return QStringLiteral("%1与安装包中的驱动程序不同，未加载").arg(library);

    zz::DynamicLibrary driver;
    if (!driver.Open(library))
        return QStringLiteral("无法加载%1：%2").arg(library, driver.Error());
    using RegisterServer = int (*)();
    const auto registerServer = reinterpret_cast<RegisterServer>(driver.Symbol("DllRegisterServer"));
    if (registerServer == nullptr) {
        // The library is closed on every path once it has been opened.
        driver.Close();
        return QStringLiteral("%1没有注册函数DllRegisterServer").arg(library);
    }
    const int result = registerServer();
    driver.Close();
    // Nonzero means failure; it is shown as 8 zero-padded hex digits, so a result of 5 shows as
    // "00000005".
    if (result != 0)
        return QStringLiteral("DllRegisterServer返回0x%1")
            .arg(static_cast<unsigned>(result), 8, 16, QChar(u'0'));
    return QString();
}

} // namespace drvsetup
