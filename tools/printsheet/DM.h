#pragma once

#include "framework/DataModule.h"

namespace printsheet {

// The data module with the print-sheet tool's settings and data link files ("layt"): it shows
// the current record's photo in the main window after every move of the working query, and
// reaches a workbook through a dBase table of the start folder.
class TDM : public framework::TDM {
public:
    TDM();

    // The preview: the photo that the field named by the main window's photo field names, in
    // the source folder; hidden when there is none or it cannot be loaded.
    void ADOQuery1AfterScroll(zz::ado::TCustomADODataSet& dataSet);

    // Converts the first sheet into "tempxls.dbf" of the start folder (with the field names
    // mv1, mv2, ... when the settings window's "加表头" is ticked) and connects to the start
    // folder's tables. A path that names no file gives nothing, without a message.
    std::optional<QString> WorkbookConnectionString(const QString& path) override;
};

} // namespace printsheet
