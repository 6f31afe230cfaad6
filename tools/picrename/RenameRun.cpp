/*
 * Checks a rename request, runs it over every record of the query, and summarises what happened.
 * RefusalOf returns the first reason not to start. RenamePictures checks the needed columns,
 * strips blanks from the source folder's names, builds the picture tree and target set once, and
 * then copies each record's pictures under its new name without replacing any entry. Every record
 * that copies nothing is filed under one reason by how far it got. RenameStatus and RenameReport
 * turn the result into a status line and a report.
 */
#include "tools/picrename/RenameRun.h"

#include "imgprc/Spaces.h"
#include "platform/ado/Query.h"
#include "platform/fs/Files.h"
#include "platform/picture/PictureLimits.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"
#include "tools/picrename/NameIndex.h"

#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace picrename {

using zz::text::FolderOfText;
using zz::text::Trim;

// These are the types "全部" stands for. Each record is looked up as oldName + "." + type, with case
// ignored by the tree.
const QStringList kAllTypes{"BMP", "GIF", "JPG", "PNG", "TIF", "TGA", "PCX", "RAS"};

namespace {

QString MissingFolder(const QString& what, const QString& folder) {
    return QStringLiteral("%1路径“%2”不存在!!\n\n请在设置中指定%1路径!!").arg(what, folder);
}

// What became of a record, from the least to the most it got: of its types' pictures the one
// that got furthest tells.
enum class Outcome { Missing, Existing, Repeated, Failed, Copied };

void Reached(Outcome& outcome, Outcome reached) {
    outcome = std::max(outcome, reached);
}

// Copies the picture of one record for each type under its new name.
void CopyRecord(const QString& oldName, const QString& newName, const QStringList& types,
                PictureTree& pictures, FolderNames& targets, const QString& save, RenameResult& result,
                Outcome& outcome) {
    // Each type is handled separately, so one record can copy several files; result.copied counts
    // files, not records.
    for (const QString& type : types) {
        const QString picture = pictures.Find(oldName + u'.' + type);
        if (picture.isEmpty())
            continue;
        const QString target = newName + u'.' + type;
        // A target under another case counts as existing. Another program could still make
        // such a variant between this check and the copy; then both names stay side by
        // side, and the copy itself never replaces an entry, so nothing can be lost.
        if (targets.Contains(target)) {
            // MadeByRun separates a name an earlier record produced (Repeated) from one that was
            // in the folder before the run (Existing).
            Reached(outcome, targets.MadeByRun(target) ? Outcome::Repeated : Outcome::Existing);
            continue;
        }
        if (zz::fs::CopyToNewFile(picture, save + target, zz::picture::kMaxFileBytes)) {
            ++result.copied;
            Reached(outcome, Outcome::Copied);
        } else if (!QFileInfo::exists(save + target)) {
            result.failed << QFileInfo(picture).fileName() + QStringLiteral(" → ") + target;
            Reached(outcome, Outcome::Failed);
            // Skipping Add leaves the target free, so a later record may still try the same name.
            continue;
        } else {
            Reached(outcome, Outcome::Existing);
        }
        targets.Add(target);
        // Lets later records find this copy as a source, the way a fresh search would.
        pictures.Added(target);
    }
}

// Files the record to its reason when it copied nothing.
void Tell(Outcome outcome, const QString& record, RenameResult& result) {
    // Failed is only counted here, because the file names were already added to result.failed by
    // CopyRecord or by the catch.
    switch (outcome) {
    case Outcome::Missing:
        result.missing << record;
        break;
    case Outcome::Existing:
        result.existing << record;
        break;
    case Outcome::Repeated:
        result.repeated << record;
        break;
    case Outcome::Failed:
        ++result.failedRecords;
        break;
    case Outcome::Copied:
        break;
    }
}

} // namespace

QString RefusalOf(const zz::ado::TCustomADODataSet& query, const RenameRequest& request) {
    if (!query.Active())
        return QStringLiteral("请连接数据源!!");
    if (Trim(request.sourceFolder).isEmpty())
        return QStringLiteral("原始路径不能为空!!\n\n请在设置中指定原始路径!!");
    if (Trim(request.saveFolder).isEmpty())
        return QStringLiteral("存入路径不能为空!!\n\n请在设置中指定存入路径!!");
    if (Trim(request.oldName.prefix).isEmpty())
        return QStringLiteral("原始名称的前缀不能为空\n\n请选择原始名称的前缀!!");
    if (Trim(request.newName.prefix).isEmpty())
        return QStringLiteral("替换名称的前缀不能为空\n\n请选择替换名称的前缀!!");
    // The type becomes part of file names, so a '/' or NUL in it is refused before any disk work.
    if (request.pictureType.contains(u'/') || request.pictureType.contains(QChar(0)))
        return QStringLiteral("命名照片格式“%1”不能用在文件名中!!").arg(request.pictureType);
    // The trimmed text is shown in the message, while the check uses the folder that FolderOfText
    // resolves.
    if (!QFileInfo(FolderOfText(request.sourceFolder)).isDir())
        return MissingFolder(QStringLiteral("原始"), Trim(request.sourceFolder));
    if (!QFileInfo(FolderOfText(request.saveFolder)).isDir())
        return MissingFolder(QStringLiteral("存入"), Trim(request.saveFolder));
    return QString();
}

RenameResult RenamePictures(zz::ado::TCustomADODataSet& query, const RenameRequest& request) {
    const QString source = FolderOfText(request.sourceFolder);
    const QString save = FolderOfText(request.saveFolder);
    // Every column of both rules is checked before any file is touched. A missing column throws
    // instead of returning a result.
    for (const QString& column : Columns(request.oldName) + Columns(request.newName))
        if (query.FindField(column) == nullptr)
            throw zz::Exception(QStringLiteral("数据表中没有字段“%1”，图片名称转换没有开始").arg(column));

    // This runs before the tree is built, so the listing sees the names without blanks, matching
    // the names BuildName produces.
    imgprc::StripSpacesInSourceFolder(source);
    // Only the exact text "全部" selects all types; any other text is a single extension.
    const QStringList types =
        request.pictureType == QStringLiteral("全部") ? kAllTypes : QStringList{request.pictureType};
    PictureTree pictures(source, request.subfolders, save, types);
    FolderNames targets(save);
    const auto value = [&query](const QString& column) { return query.FieldByName(column).AsString(); };

    RenameResult result;
    result.undecodable = pictures.Unusable();
    // The unusable names are sorted so the report lists them in a stable order.
    result.undecodable.sort();
    // Moves the query's cursor through every record from the first. The cursor is left at the end.
    for (query.First(); !query.Eof(); query.Next()) {
        const QString oldName = BuildName(request.oldName, value);
        const QString newName = BuildName(request.newName, value);
        const QString record = oldName + QStringLiteral(" → ") + newName;
        // A name that zz::fs::IsOneFileName rejects is listed as unusable and no disk lookup is
        // made for it.
        if (!zz::fs::IsOneFileName(oldName) || !zz::fs::IsOneFileName(newName)) {
            result.unusable << record;
            continue;
        }
        Outcome outcome = Outcome::Missing;
        try {
            CopyRecord(oldName, newName, types, pictures, targets, save, result, outcome);
        } catch (const std::exception& error) {
            result.failed << record + QStringLiteral("（%1）").arg(zz::ExceptionText(error));
            Reached(outcome, Outcome::Failed);
        }
        Tell(outcome, record, result);
    }
    return result;
}

QString RenameStatus(const RenameResult& result) {
    QString status = QStringLiteral("处理结束!复制 %1 个文件").arg(result.copied);
    // The count of records not copied is added only when it is above zero.
    if (result.NotCopied() > 0)
        status += QStringLiteral("，%1 条记录没有复制").arg(result.NotCopied());
    return status + QStringLiteral("。");
}

QString RenameReport(const RenameResult& result) {
    // Each reason's text holds a %1 for its list's size. The order here is the order of the
    // report's sections.
    const std::pair<QString, const QStringList&> reasons[] = {
        {QStringLiteral("有 %1 条记录在原始路径中找不到相片，没有复制："), result.missing},
        {QStringLiteral("有 %1 条记录的替换名称与前面的记录相同，没有复制（本次复制的文件不会被覆盖）："),
         result.repeated},
        {QStringLiteral("有 %1 条记录的替换名称在存入路径中已有文件，没有复制（原有文件不会被覆盖）："),
         result.existing},
        {QStringLiteral("有 %1 条记录的名称不能用作文件名，没有复制："), result.unusable},
        {QStringLiteral("有 %1 个文件没能复制到存入路径："), result.failed},
        {QStringLiteral("有 %1 个文件或文件夹因") + zz::fs::kUndecodableName + QStringLiteral("而没有处理："),
         result.undecodable}};
    QStringList sections;
    for (const auto& [why, names] : reasons)
        if (!names.isEmpty())
            sections << why.arg(names.size()) + u'\n' + zz::text::ShortList(names, QStringLiteral("\n"));
    // The report is empty when no list has entries. If there is a report, the totals line is
    // placed before its sections.
    if (sections.isEmpty())
        return QString();
    sections.prepend(
        QStringLiteral("复制 %1 个文件，%2 条记录没有复制。").arg(result.copied).arg(result.NotCopied()));
    return sections.join(QStringLiteral("\n\n"));
}

} // namespace picrename
