// Build tool: makes the launcher's title file from its five texts and the key setting, with
// the launcher's own cipher, so the delivered file always matches the delivered key.
//
//   maketitle <texts.ini> <key setting file> <output title file>
//
// The texts file holds section [title] with MainCaption, AboutTitle, AboutText, LinkCaption
// and LinkUrl.

#include "platform/fs/Files.h"
#include "platform/text/Exception.h"
#include "platform/text/IniFile.h"
#include "shell/toolbox/TitleFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

namespace {

void SetField(char* field, std::size_t size, const char* name, const QString& textsPath) {
    const QString text = zz::text::GetPrivateProfileString("title", name, "", textsPath);
    if (!toolbox::SetFieldText(field, size, text))
        throw zz::Exception(QStringLiteral("%1 is longer than %2 bytes").arg(name).arg(size));
}

toolbox::TitleRecord ReadTexts(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw zz::Exception(QStringLiteral("cannot read %1").arg(path));
    toolbox::TitleRecord record;
    std::memset(&record, 0, sizeof record);
    SetField(record.MainCaption, sizeof record.MainCaption, "MainCaption", path);
    SetField(record.AboutTitle, sizeof record.AboutTitle, "AboutTitle", path);
    SetField(record.AboutText, sizeof record.AboutText, "AboutText", path);
    SetField(record.LinkCaption, sizeof record.LinkCaption, "LinkCaption", path);
    SetField(record.LinkUrl, sizeof record.LinkUrl, "LinkUrl", path);
    return record;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: maketitle <texts.ini> <key setting file> <output title file>\n");
        return 2;
    }
    try {
        const toolbox::TitleRecord record = ReadTexts(args[1]);
        const QByteArray key = toolbox::ReadKeySetting(args[2]);
        if (!zz::fs::WriteFileAtomic(args[3], toolbox::EncipherTitle(record, key)))
            throw zz::Exception(QStringLiteral("cannot write %1").arg(args[3]));
    } catch (const zz::Exception& e) {
        std::fprintf(stderr, "maketitle: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
