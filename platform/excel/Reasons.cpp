/*
 * Builds the fixed reasons shown to users. Damaged alone throws, wrapping what into its message;
 * the others return a reason for the caller to raise or pass on.
 */
#include "platform/excel/Reasons.h"

#include "platform/text/Exception.h"

namespace zz::excel {

void Damaged(const QString& what) {
    throw Exception(QStringLiteral("文件已损坏或不完整（%1）").arg(what));
}

QString NotAWorkbookReason() {
    return QStringLiteral("它不是 Excel 97-2003 工作簿");
}

QString OlderFormatReason() {
    return QStringLiteral("它不是 Excel 97-2003 工作簿，而是更早的 Excel 格式");
}

QString PasswordReason() {
    return QStringLiteral("它有密码保护");
}

QString NoWorksheetReason() {
    return QStringLiteral("其中没有工作表");
}

} // namespace zz::excel
