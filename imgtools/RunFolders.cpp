/*
 * Checks the folders a run names and decides, before any picture is touched, which output each
 * picture may write. It also holds the Chinese texts the windows show when a folder is refused or
 * a target is taken.
 */
#include "imgtools/RunFolders.h"

#include "platform/fs/Files.h"
#include "platform/fs/Folders.h"
#include "platform/fs/RunTargets.h"
#include "platform/ui/Prompter.h"

#include <QFileInfo>

namespace imgtools {

QString RefuseFolders(const QString& source, const QString& output) {
    // The source is checked before the output, so when both are missing the message names the
    // source. An empty path is skipped.
    for (const QString& folder : {source, output})
        if (!folder.isEmpty() && !QFileInfo(folder).isDir())
            return QStringLiteral("文件夹“%1”不存在！").arg(folder);
    // The write test only runs once the folder is known to exist.
    if (!output.isEmpty() && !zz::fs::CanCreateFileIn(output))
        return QStringLiteral("无法在文件夹“%1”中写入文件！").arg(output);
    return {};
}

bool ConfirmOverwrite(const QString& source, const QString& output, const QString& caption) {
    return !zz::fs::IsSameFolder(source, output) ||
           zz::ui::AskYesNo(
               QStringLiteral("输出文件夹“%1”就是原文件夹，处理后的相片将覆盖原始相片，是否继续？")
                   .arg(output),
               caption) == zz::ui::IdYes;
}

QList<bool> ClaimOutputs(const QString& sourceFolder, const QStringList& names, const QString& outputFolder) {
    zz::fs::RunTargets targets;
    // Every source is registered before any claim, so a claim is refused even when it lands on a
    // picture listed later.
    targets.AddSources(sourceFolder, names);
    QList<bool> claimed;
    claimed.reserve(names.size());
    for (const QString& name : names)
        claimed << targets.Claim(outputFolder + name, sourceFolder + name);
    return claimed;
}

QString TargetTaken(const QString& target) {
    return QStringLiteral("会覆盖本次处理的另一张相片“%1”").arg(target);
}

} // namespace imgtools
