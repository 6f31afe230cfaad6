/*
 * Builds the labels that messages use for a table or a memo file from the file name alone, without
 * its folder.
 */
#include "platform/dbf/TableFiles.h"

#include <QFileInfo>

namespace zz::dbf {

QString TableLabel(const QString& path) {
    return QStringLiteral("表“%1”").arg(QFileInfo(path).fileName());
}

QString MemoLabel(const QString& path) {
    return QStringLiteral("备注文件“%1”").arg(QFileInfo(path).fileName());
}

} // namespace zz::dbf
