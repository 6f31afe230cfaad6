/*
 * Builds the main window and runs a print-sheet generation from it. The constructor lays out the
 * controls, binds the conversion library and keeps any error for later, loads the setting file,
 * and enables the database controls to match the stored mode. suiButton2Click checks the
 * composition library and the settings, then hands RunParts to the database mode or the file mode.
 * RunParts carries the settings, the destination folder, the composition, the conversion binding
 * and a progress callback. Database mode checks the table's fields, asks before overwriting,
 * empties the not-found table, strips blanks from source names, counts the present photos,
 * composes, and records each photo it cannot find.
 */
#include "tools/printsheet/MainFrm.h"

#include "extlib/piccompose/Cpiccompose.h"
#include "framework/DataModule.h"
#include "imgprc/Spaces.h"
#include "platform/fs/Files.h"
#include "platform/fs/Folders.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Prompter.h"
#include "tools/printsheet/LayoutRules.h"
#include "tools/printsheet/LibraryComposition.h"
#include "tools/printsheet/NoFoundPicFrm.h"
#include "tools/printsheet/SetParamFrm.h"
#include "tools/printsheet/StatFrm.h"
#include "tools/printsheet/Warn.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace printsheet {

using zz::text::Trim;

// Set by the constructor; the destructor clears it only while it still points at this window.
TMainFrm* MainFrm = nullptr;

namespace {

// NoInsert keeps a typed field name as edit text only, so it never joins the item list that the
// panel fills.
QComboBox* FieldList(QWidget* parent, const QString& text = QString()) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(120);
    box->setEditText(text);
    return box;
}

} // namespace

TMainFrm::TMainFrm() {
    MainFrm = this;
    setWindowTitle(QStringLiteral("相片冲印版面生成系统"));
    BuildLayout();
    zz::ui::OnCheckBoxClick(FromDB, this, [this] { FromDBClick(); });
    zz::ui::OnClick(suiButton10, this, [this] { suiButton10Click(); });
    zz::ui::OnClick(suiButton2, this, [this] { suiButton2Click(); });
    panel->DataFileOpened = [this] { DataOpened = true; };

    // A failed binding does not stop the window: the message is kept and shown only when a run
    // finds bridge_ empty.
    try {
        bridge_ = std::make_unique<imgbridge::Binding>(
            std::initializer_list<imgbridge::Entry>{imgbridge::Entry::Mix2});
    } catch (const zz::Exception& e) {
        bridgeError_ = e.message();
    }

    // On a read failure the constructor stops here, so FromDB stays unchecked and the database
    // controls keep their default enabled state.
    if (ReadSetting() == 1) {
        WarnIf(true, QStringLiteral("读取配置文件失败！！"));
        return;
    }
    // A stored mode other than 0 or 1 leaves the controls as built.
    if (Setting.fromDb == 0)
        SetDatabaseControls(false);
    else if (Setting.fromDb == 1)
        FromDB->setChecked(true); // its click rule enables the database controls
}

TMainFrm::~TMainFrm() {
    if (MainFrm == this)
        MainFrm = nullptr;
}

void TMainFrm::BuildLayout() {
    auto* central = new QWidget(this);
    setCentralWidget(central);

    suiGroupBox1 = new QGroupBox(QStringLiteral("相片命名规则"), central);
    cbName1 = FieldList(suiGroupBox1);
    cbName2 = FieldList(suiGroupBox1, QStringLiteral("连接符"));
    cbName2->addItems(
        {QStringLiteral("无"), QStringLiteral("空格"), QStringLiteral("-"), QStringLiteral("_")});
    // Adding items to the empty list made "无" current, so the placeholder is put back as edit
    // text.
    cbName2->setEditText(QStringLiteral("连接符"));
    cbName3 = FieldList(suiGroupBox1, QStringLiteral("后缀"));
    auto* naming = new QGridLayout(suiGroupBox1);
    naming->addWidget(new QLabel(QStringLiteral("前缀"), suiGroupBox1), 0, 0);
    naming->addWidget(cbName1, 0, 1);
    naming->addWidget(new QLabel(QStringLiteral("连接符"), suiGroupBox1), 1, 0);
    naming->addWidget(cbName2, 1, 1);
    naming->addWidget(new QLabel(QStringLiteral("后缀"), suiGroupBox1), 2, 0);
    naming->addWidget(cbName3, 2, 1);

    TipText1 = FieldList(central);
    TipText2 = FieldList(central);
    TipText3 = FieldList(central);
    cbPicField = FieldList(central);
    auto* fields = new QGridLayout;
    const std::pair<const char*, QComboBox*> captions[] = {
        {"显示字段1", TipText1}, {"显示字段2", TipText2}, {"显示字段3", TipText3}, {"相片字段", cbPicField}};
    int row = 0;
    for (const auto& [label, box] : captions) {
        fields->addWidget(new QLabel(QString::fromUtf8(label), central), row, 0);
        fields->addWidget(box, row++, 1);
    }

    // The preview keeps its place while its size follows each photo.
    auto* frame = new QWidget(central);
    frame->setFixedSize(150, 150);
    Image1 = new QLabel(frame);
    Image1->setFixedSize(113, 129);
    Image1->setScaledContents(true);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(Image1, 0, Qt::AlignCenter);

    FromDB = new QCheckBox(QStringLiteral("从数据库显示"), central);
    suiButton10 = new QPushButton(QStringLiteral("版面设置"), central);
    suiButton2 = new QPushButton(QStringLiteral("生成"), central);
    suiProgressBar1 = new QProgressBar(central);
    suiProgressBar1->setRange(0, 100);
    suiProgressBar1->setValue(0);
    suiProgressBar1->setTextVisible(true);

    // cbPicField is in the lists for file opening and other events but is left out of onDataLink's
    // lists.
    const std::vector<QComboBox*> six = {cbName1, cbName3, TipText1, TipText2, TipText3, cbPicField};
    framework::FieldLists lists;
    lists.onOpenFile = six;
    lists.onOther = six;
    lists.onDataLink = std::vector<QComboBox*>{cbName1, cbName3, TipText1, TipText2, TipText3};
    panel = new TSheetDataPanel(lists, central);
    // The close button and the status label belong to the panel; these members only alias them.
    suiButton1 = panel->suiButton1;
    lblState = panel->lblState;

    auto* side = new QVBoxLayout;
    side->addWidget(suiGroupBox1);
    side->addLayout(fields);
    side->addWidget(frame, 0, Qt::AlignHCenter);
    side->addWidget(FromDB);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(suiButton10);
    buttons->addWidget(suiButton2);
    side->addLayout(buttons);
    side->addStretch();

    auto* body = new QHBoxLayout;
    body->addWidget(panel, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(body, 1);
    layout->addWidget(suiProgressBar1);
    resize(830, 519);
}

int TMainFrm::ReadSetting() {
    return printsheet::ReadSetting(Setting);
}

void TMainFrm::SetDatabaseControls(bool enabled) {
    // The connector list is switched together with the field lists, since all three naming lists
    // form the database naming rule.
    for (QWidget* control : std::initializer_list<QWidget*>{
             panel->cbTableName, TipText1, TipText2, TipText3, cbPicField, cbName1, cbName2, cbName3,
             panel->suiButton4, panel->suiButton5, panel->suiButton6, panel->suiButton7, panel->suiButton8})
        control->setEnabled(enabled);
}

void TMainFrm::FromDBClick() {
    // Only the in-memory setting changes; the file keeps its mode until the settings window is
    // accepted.
    Setting.fromDb = FromDB->isChecked() ? 1 : 0;
    SetDatabaseControls(FromDB->isChecked());
}

void TMainFrm::suiButton10Click() {
    // The settings window edits its own copy, and MainSetting lets its "确定" write the accepted
    // values back into this window's Setting.
    SetParamFrm->Setting = Setting;
    SetParamFrm->MainSetting = &Setting;
    SetParamFrm->ShowSetting();
    zz::ui::prompter().ShowModal(*SetParamFrm);
}

NamingRule TMainFrm::Rule() const {
    return {Trim(cbName1->currentText()), Trim(cbName2->currentText()), Trim(cbName3->currentText())};
}

// Runs before Rule so that the placeholder texts never become a connector or a suffix field. For
// example, with connector "-" and "后缀" left in cbName3, MissingField would report a field named
// "后缀". The comparison is exact.
void TMainFrm::ClearPlaceholders() {
    if (cbName2->currentText() == QStringLiteral("连接符"))
        cbName2->setEditText(QString());
    if (cbName3->currentText() == QStringLiteral("后缀"))
        cbName3->setEditText(QString());
}

int TMainFrm::CountPresentPhotos(const PhotoFolder& photos) {
    ClearPlaceholders();
    // The shared working query is walked from its first record and left past its last.
    return printsheet::CountPresentPhotos(*framework::DM->ADOQuery1, Rule(), photos);
}

void TMainFrm::ClearNotFoundTable() {
    // The connection is closed before its string changes and is then pointed at morvesta_layt.mdb
    // in the start folder, so each run starts with an empty morvesta table.
    NoFoundPicFrm->ADOConnection1->Close();
    NoFoundPicFrm->ADOConnection1->SetConnectionString(
        framework::JetConnectionString(framework::DM->StartFile(QStringLiteral("morvesta_layt.mdb"))));
    zz::ado::TADOQuery& query = *NoFoundPicFrm->ADOQuery1;
    query.Close();
    query.SQL().Clear();
    query.SQL().Add(QStringLiteral("delete * from morvesta;"));
    query.Parameters().Clear();
    query.ExecSQL();
}

void TMainFrm::suiButton2Click() {
    suiProgressBar1->setValue(0);
    Cpiccompose& library = ThePiccompose();
    // Complete is checked before the wrapper is built, because the wrapper's constructor already
    // calls Init.
    if (WarnIf(!LibraryComposition::Complete(library),
               QStringLiteral("找不到相片合成库（libpiccompose.so）或其中的函数，无法生成相片！")))
        return;
    // The wrapper lives to the end of this handler, so Release runs on every return below, the
    // early warnings included.
    LibraryComposition composition(library);
    ReadSetting();
    // The file holds the mode last accepted in the settings window; the check box holds the
    // one the user sees.
    Setting.fromDb = FromDB->isChecked() ? 1 : 0;
    if (WarnIf(Trim(Setting.srcPath).isEmpty(),
               QStringLiteral("文件原始路径不能为空，请在设置里选择原始路径！")) ||
        WarnIf(Trim(Setting.destPath).isEmpty(),
               QStringLiteral("保存路径不能为空，请在设置里选择保存路径！")) ||
        WarnIf(Trim(Setting.srcExt).isEmpty(), QStringLiteral("请选择原始相片格式！")))
        return;
    // Lower-casing lets the list texts "BMP" and "JPG" stored by the settings window pass.
    const QString sheetType = Trim(Setting.destExt).toLower();
    if (WarnIf(sheetType != QLatin1String("bmp") && sheetType != QLatin1String("jpg"),
               QStringLiteral("生成格式只能是BMP或JPG，请在设置里重新选择生成格式！")))
        return;
    if (const QString warning = RunLayoutWarning(Setting); WarnIf(!warning.isEmpty(), warning))
        return;
    // Checked after the settings, so setting problems are reported first.
    if (WarnIf(!bridge_, bridgeError_))
        return;

    const RunParts parts{
        Setting, zz::text::FolderOfText(Setting.destPath), composition, *bridge_,
        [this](qint64 done, qint64 total) {
            // Maps done of total onto the bar's range in 64-bit arithmetic, multiplying first:
            // with the range 0 to 100, 3 of 12 gives 100 * 3 / 12 = 25. repaint draws at once,
            // because the run holds the thread until it ends.
            suiProgressBar1->setValue(
                int(qint64(suiProgressBar1->maximum() - suiProgressBar1->minimum()) * done / total));
            suiProgressBar1->repaint();
        }};
    const std::optional<RunResult> result =
        FromDB->isChecked() ? RunFromDatabase(parts) : RunFromFiles(parts);
    // No result means a check or the user stopped the run, and the status label keeps its old
    // text.
    if (result)
        lblState->setText(EndStatus(*result));
}

std::optional<RunResult> TMainFrm::RunFromDatabase(const RunParts& parts) {
    zz::ado::TADOQuery& query = *framework::DM->ADOQuery1;
    // Only the first failing check is shown, because || stops at the first warning raised.
    if (WarnIf(!query.Active(), QStringLiteral("请连接需要的数据表！")) ||
        WarnIf(TipText1->currentText().isEmpty(),
               QStringLiteral("文字信息不能为空，请在字段1中选择字段！")) ||
        WarnIf(Trim(cbName1->currentText()).isEmpty(), QStringLiteral("请指定相片名称!!")))
        return std::nullopt;
    // A field name typed into a list is checked before the not-found table is emptied and the
    // source folder's names lose their blanks.
    ClearPlaceholders();
    // The caption fields are passed untrimmed; MissingField and Caption trim each name and skip
    // blank ones.
    const QStringList captionFields{TipText1->currentText(), TipText2->currentText(),
                                    TipText3->currentText()};
    const QString missing = MissingField(query, Rule(), captionFields);
    if (WarnIf(!missing.isEmpty(), QStringLiteral("数据表中没有字段“%1”，无法生成相片！").arg(missing)))
        return std::nullopt;
    // Every check and the overwrite question come before the first change on disk, so stopping
    // here leaves the not-found table and the source names as they were.
    if (!SheetFolderAgreed())
        return std::nullopt;
    ClearNotFoundTable();
    const QString source = zz::text::FolderOfText(Setting.srcPath);
    // Blanks are stripped from the folder's names before the folder is listed, so PhotoFolder sees
    // the new names and Find retries a record's name without blanks.
    imgprc::StripSpacesInSourceFolder(source);
    QStringList unusable;
    const PhotoFolder photos(source, Trim(Setting.srcExt), &unusable);
    // The number of records with a photo is taken before composing and is passed to
    // ComposeFromDatabase.
    const int persons = CountPresentPhotos(photos);
    const RunResult result =
        ComposeFromDatabase(query, Rule(), captionFields, photos, persons, parts, [](const QString& name) {
            NoFoundPicFrm->ADOConnection1->Execute(
                QStringLiteral("insert into morvesta (notfound) values (?)"), {name});
        });
    StatFrm->lbTip->setText(SummaryText(result));
    zz::ui::prompter().ShowModal(*StatFrm);
    const QString left = EndMessage(result, unusable);
    WarnIf(!left.isEmpty(), left);
    return result;
}

std::optional<RunResult> TMainFrm::RunFromFiles(const RunParts& parts) {
    const QString source = zz::text::FolderOfText(Setting.srcPath);
    QStringList unusable;
    // File mode neither strips blanks nor builds a PhotoFolder; it composes every listed file of
    // the source type.
    const QStringList files = zz::fs::ListFiles(source, Trim(Setting.srcExt), &unusable);
    if (files.isEmpty()) {
        QString warning = QStringLiteral("文找不到此类型文件,请重新设置！！！");
        if (!unusable.isEmpty())
            warning += QStringLiteral("\n%1而未处理的文件：").arg(zz::fs::kUndecodableName) +
                       zz::text::ShortList(unusable, QStringLiteral("；"));
        WarnIf(true, warning);
        return std::nullopt;
    }
    if (!SheetFolderAgreed())
        return std::nullopt;
    const RunResult result = ComposeFromFiles(source, files, parts);
    const QString left = EndMessage(result, unusable);
    WarnIf(!left.isEmpty(), left);
    return result;
}

bool TMainFrm::SheetFolderAgreed() {
    // Different folders need no question. Only the same folder asks, and any answer but yes stops
    // the run.
    if (!zz::fs::IsSameFolder(zz::text::FolderOfText(Setting.srcPath),
                              zz::text::FolderOfText(Setting.destPath)))
        return true;
    return zz::ui::AskYesNo(QStringLiteral("存入路径就是原始路径，生成的版面将覆盖原始相片，是否继续？"),
                            QStringLiteral("提示")) == zz::ui::IdYes;
}

} // namespace printsheet
