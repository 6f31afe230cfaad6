#pragma once

#include "extlib/imgbridge/Binding.h"
#include "tools/printsheet/GenerationRun.h"
#include "tools/printsheet/Setting.h"
#include "tools/printsheet/SheetDataPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <memory>
#include <optional>

namespace printsheet {

// "相片冲印版面生成系统": the data-source panel, how a person's photo is named and captioned,
// database mode or file mode, a preview of the current record's photo, the settings window and
// "生成", which lays the photos out on print sheets.
class TMainFrm : public QMainWindow {
public:
    TMainFrm();
    ~TMainFrm() override;

    TSheetDataPanel* panel;
    QGroupBox* suiGroupBox1;
    QComboBox* cbName1; // prefix field of the photo name
    QComboBox* cbName2; // connector
    QComboBox* cbName3; // suffix field
    QComboBox* TipText1;
    QComboBox* TipText2;
    QComboBox* TipText3;
    QComboBox* cbPicField; // the field that names the previewed photo
    QLabel* Image1;
    QCheckBox* FromDB;
    QPushButton* suiButton10; // "版面设置"
    QPushButton* suiButton2;  // "生成"
    QPushButton* suiButton1;  // "关闭", the panel's
    QProgressBar* suiProgressBar1;
    QLabel* lblState; // the panel's

    setting Setting;
    // Set once "打开数据文件" has opened a table; the preview works only then.
    bool DataOpened = false;

    // Loads the setting file into Setting (1 when it cannot be opened).
    int ReadSetting();
    void FromDBClick();
    void suiButton10Click();
    void suiButton2Click();
    // The records of the working query whose photo is in photos. The connector's and the
    // suffix's placeholder texts "连接符" and "后缀" are cleared first.
    int CountPresentPhotos(const PhotoFolder& photos);
    // Points the not-found report at the start folder's not-found database and empties it.
    void ClearNotFoundTable();

private:
    void BuildLayout();
    void SetDatabaseControls(bool enabled);
    // Empties the connector and the suffix while they show their placeholders "连接符" and "后缀".
    void ClearPlaceholders();
    NamingRule Rule() const;
    // Each mode's run, when it passed its checks and ran to its end.
    std::optional<RunResult> RunFromDatabase(const RunParts& parts);
    std::optional<RunResult> RunFromFiles(const RunParts& parts);
    // Whether the run may go on: the user is asked first when the sheets go into the source
    // folder, and "否" (the default) stops it.
    bool SheetFolderAgreed();

    // The conversion library, bound when the window is created; empty when it is missing,
    // which only a run reports.
    std::unique_ptr<imgbridge::Binding> bridge_;
    QString bridgeError_;
};

extern TMainFrm* MainFrm;

} // namespace printsheet
