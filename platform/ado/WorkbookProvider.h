#pragma once

#include "platform/ado/Provider.h"

#include <QString>

#include <memory>

namespace zz::ado {

// A workbook opened in place ("Extended Properties=Excel 8.0"): its sheets are the tables (see
// ExcelLoader.h), read into a private database. Posts into existing records write their texts
// into the sheet's cells and store the workbook again through the suite's write helper: at
// once, or in a transaction all together when it is committed (a rollback drops them).
// Records are neither added nor deleted. A workbook reached through a symbolic link is stored
// in place of the real file the link leads to. A workbook that this user may not write, or
// whose folder takes no new file, or that cannot be rewritten safely opens read-only, and its
// write refusal says why. Raises zz::Exception when the workbook cannot be read.
std::unique_ptr<Provider> OpenWorkbook(const QString& path);

} // namespace zz::ado
