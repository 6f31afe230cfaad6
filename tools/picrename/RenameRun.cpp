#include "tools/picrename/RenameRun.h"

#include "imgprc/Spaces.h"
#include "platform/ado/Query.h"
#include "platform/fs/Files.h"
#include "platform/picture/PictureLimits.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"
#include "tools/picrename/NameIndex.h"

#include <QFileInfo>

namespace picrename {

using zz::text::FolderOfText;
using zz::text::Trim;

const QStringList kAllTypes{"BMP", "GIF", "JPG", "PNG", "TIF", "TGA", "PCX", "RAS"};

namespace {

constexpr int kNamesShown = 5;

QString MissingFolder(const QString& what, const QString& folder) {
    return QStringLiteral("%1路径“%2”不存在!!\n\n请在设置中指定%1路径!!").arg(what, folder);
}

void Note(QStringList& names, int& count, const QString& text) {
    if (names.size() < kNamesShown)
        names << text;
    ++count;
}

// Copies the picture of one record for each type under its new name.
void CopyRecord(const QString& oldName, const QString& newName, const QStringList& types,
                PictureTree& pictures, FolderNames& targets, const QString& save, RenameResult& result) {
    for (const QString& type : types) {
        const QString target = newName + u'.' + type;
        // A target under another case counts as existing. Another program could still make
        // such a variant between this check and the copy; then both names stay side by
        // side, and the copy itself never replaces an entry, so nothing can be lost.
        if (targets.Contains(target))
            continue;
        const QString picture = pictures.Find(oldName + u'.' + type);
        if (picture.isEmpty())
            continue;
        if (zz::fs::CopyToNewFile(picture, save + target, zz::picture::kMaxFileBytes)) {
            ++result.copied;
        } else if (!QFileInfo::exists(save + target)) {
            Note(result.failed, result.failedCount,
                 QFileInfo(picture).fileName() + QStringLiteral(" → ") + target);
            continue;
        }
        targets.Add(target);
        pictures.Added(target);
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
    if (request.pictureType.contains(u'/') || request.pictureType.contains(QChar(0)))
        return QStringLiteral("命名照片格式“%1”不能用在文件名中!!").arg(request.pictureType);
    if (!QFileInfo(FolderOfText(request.sourceFolder)).isDir())
        return MissingFolder(QStringLiteral("原始"), Trim(request.sourceFolder));
    if (!QFileInfo(FolderOfText(request.saveFolder)).isDir())
        return MissingFolder(QStringLiteral("存入"), Trim(request.saveFolder));
    return QString();
}

RenameResult RenamePictures(zz::ado::TCustomADODataSet& query, const RenameRequest& request) {
    const QString source = FolderOfText(request.sourceFolder);
    const QString save = FolderOfText(request.saveFolder);
    for (const QString& column : Columns(request.oldName) + Columns(request.newName))
        if (query.FindField(column) == nullptr)
            throw zz::Exception(QStringLiteral("数据表中没有字段“%1”，图片名称转换没有开始").arg(column));

    imgprc::StripSpacesInSourceFolder(source);
    const QStringList types =
        request.pictureType == QStringLiteral("全部") ? kAllTypes : QStringList{request.pictureType};
    PictureTree pictures(source, request.subfolders, save, types);
    FolderNames targets(save);
    const auto value = [&query](const QString& column) { return query.FieldByName(column).AsString(); };

    RenameResult result;
    result.undecodable = pictures.Unusable();
    result.undecodable.sort();
    for (query.First(); !query.Eof(); query.Next()) {
        const QString oldName = BuildName(request.oldName, value);
        const QString newName = BuildName(request.newName, value);
        if (!zz::fs::IsOneFileName(oldName) || !zz::fs::IsOneFileName(newName)) {
            Note(result.unusable, result.unusableCount, oldName + QStringLiteral(" → ") + newName);
            continue;
        }
        try {
            CopyRecord(oldName, newName, types, pictures, targets, save, result);
        } catch (const std::exception& error) {
            Note(result.failed, result.failedCount,
                 oldName + QStringLiteral(" → ") + newName +
                     QStringLiteral("（%1）").arg(zz::ExceptionText(error)));
        }
    }
    return result;
}

} // namespace picrename
