#pragma once

#include <QString>

// Why a file is not a workbook that can be read, as the container and the record readers both
// say it; the reader program hands the reason back and the tool names the file before it.
namespace zz::excel {

// Raises zz::Exception: the part what of the file is damaged or cut short.
[[noreturn]] void Damaged(const QString& what);

QString NotAWorkbookReason();
QString OlderFormatReason();
QString NoWorksheetReason();
QString PasswordReason();

} // namespace zz::excel
