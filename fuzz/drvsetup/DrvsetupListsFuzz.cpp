// Feeds arbitrary bytes to the installer as "config.ini" and as "tools/driverlist.ini": whatever
// the bytes, reading the lines either works or raises zz::Exception, and every program or driver
// folder a line names is a clean path inside the install folder, or none.
#include "fuzz/ScratchFolder.h"
#include "platform/fs/ReplaceFile.h"
#include "platform/text/Exception.h"
#include "shell/drvsetup/ListFiles.h"

#include <QDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void CheckInside(const QString& root, const QString& path) {
    if (path.isEmpty())
        return;
    const QString folder = QDir::cleanPath(root) + u'/';
    if (!path.startsWith(folder) || path.size() == folder.size() || QDir::cleanPath(path) != path ||
        path.contains(u'\\'))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = fuzz::ScratchFolder() + "/list.ini";
    if (!zz::fs::ReplaceFileWith(path, reinterpret_cast<const char*>(data), size))
        std::abort();
    QStringList lines;
    try {
        lines = drvsetup::ReadTextLines(QString::fromStdString(path));
    } catch (const zz::Exception&) {
        return 0;
    }
    const QString root = QStringLiteral("/opt/证照/");
    const QString tools = root + QStringLiteral("tools/");
    for (const QString& line : drvsetup::SetupProgramLines(lines))
        CheckInside(root, drvsetup::ProgramPath(root, line));
    for (const QString& line : lines) {
        drvsetup::DriverItem(line);
        CheckInside(tools, drvsetup::ProgramPath(tools, line));
        CheckInside(tools, drvsetup::ProgramPath(tools, drvsetup::DriverDirOf(line, 2)));
    }
    return 0;
}
