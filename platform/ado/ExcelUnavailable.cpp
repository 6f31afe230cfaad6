#include "platform/ado/ExcelLoader.h"

#include "platform/text/Exception.h"

namespace zz::ado {

// Stands in while the workbook reader is not part of the build.
void LoadWorkbook(const QString& path, sqlite3*) {
    throw Exception(
        QStringLiteral("The workbook \"%1\" cannot be read: no workbook reader is built.").arg(path));
}

} // namespace zz::ado
