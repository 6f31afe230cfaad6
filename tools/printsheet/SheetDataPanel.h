#pragma once

#include "framework/DataPanel.h"

#include <functional>

namespace printsheet {

// The print-sheet tool's data-source panel: the working query's grid in 80-pixel centred
// columns with the status "数据文件打开成功!!" after every opening, a table change that also
// empties the texts of the field lists, and "打开数据文件" that marks the data opened for the
// photo preview.
class TSheetDataPanel : public framework::TDataPanel {
public:
    TSheetDataPanel(const framework::FieldLists& lists, QWidget* parent);

    // Told when "打开数据文件" has opened a table.
    std::function<void()> DataFileOpened;

    void suiButton4Click() override;
    void cbTableNameChange() override;

protected:
    void TableOpened() override;

private:
    std::vector<QComboBox*> tableLists_;
};

} // namespace printsheet
