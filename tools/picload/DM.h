#pragma once

#include "framework/DataModule.h"

namespace picload {

// The data module with the import tool's settings and data link files. A workbook is opened in
// place, its sheets the tables: nothing is imported and nothing is written beside it.
class TDM : public framework::TDM {
public:
    TDM() : framework::TDM(framework::ToolFiles::For(QStringLiteral("picload"))) {}

    std::optional<QString> WorkbookConnectionString(const QString& path) override {
        return framework::ExcelConnectionString(path);
    }
};

} // namespace picload
