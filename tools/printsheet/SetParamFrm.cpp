/*
 * Runs the settings dialog on its own copy of the setting. The main window copies its setting in
 * and sets MainSetting, and ShowSetting moves the copy into the controls. The change and click
 * rules keep dependent controls in step: row arrangement forces per-photo captions, automatic
 * spacing locks the spacing edits, and JPG sheets show the quality. "确定" checks the counts, takes
 * the controls into the copy, checks folders and layout, writes the file, and only then hands the
 * copy back. "默认" reloads the defaults but keeps the main window's mode.
 */
#include "tools/printsheet/SetParamFrm.h"

#include "framework/DirFrm.h"
#include "platform/fs/Folders.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Prompter.h"
#include "tools/printsheet/Defaults.h"
#include "tools/printsheet/LayoutRules.h"
#include "tools/printsheet/Warn.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace printsheet {

using zz::text::FloatToStr;
using zz::text::StrToFloat;
using zz::text::StrToInt;
using zz::text::Trim;

// Set by the constructor and cleared by the destructor only while it still points here.
TSetParamFrm* SetParamFrm = nullptr;

namespace {

// Index i of the DPI list shows resolutions[i], so ShowSetting and ChosenDpi convert between item
// and value through this array.
constexpr std::array<int, 7> resolutions = {100, 200, 300, 350, 400, 500, 600};

QLineEdit* Edit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setMaximumWidth(80);
    return edit;
}

// The item the list has selected: an editable list whose text was typed over has none.
int SelectedItem(const QComboBox* box) {
    const int index = box->currentIndex();
    // When the typed text no longer equals the current item's text, as after selecting "300" and
    // typing "320", the result is -1 and the stored DPI is kept.
    return index >= 0 && box->itemText(index) == box->currentText() ? index : -1;
}

double Number(const QLineEdit* edit) {
    // Every numeric edit is trimmed before StrToFloat reads it.
    return double(StrToFloat(Trim(edit->text())));
}

int Checked(const QAbstractButton* button) {
    // Check states are stored as 1 or 0, the form the setting's flags use.
    return button->isChecked() ? 1 : 0;
}

// One row of a group: label, control, and the unit after it.
void AddRow(QGridLayout* grid, int row, int column, const QString& label, QWidget* control,
            const QString& unit = QString()) {
    // Labels take the grid's widget as parent so they sit in the same group box as the control.
    QWidget* parent = grid->parentWidget();
    grid->addWidget(new QLabel(label, parent), row, column);
    grid->addWidget(control, row, column + 1);
    if (!unit.isEmpty())
        grid->addWidget(new QLabel(unit, parent), row, column + 2);
}

} // namespace

TSetParamFrm::TSetParamFrm() {
    SetParamFrm = this;
    setWindowTitle(QStringLiteral("参数设置"));
    BuildLayout();

    // dirFrm is a shared folder picker: Target, set by the browse buttons, selects which of these
    // receivers gets the chosen folder.
    dirFrm->SetReceiver(QStringLiteral("path1"),
                        [this](const QString& folder) { SrcPathEdt->setText(folder); });
    dirFrm->SetReceiver(QStringLiteral("path2"),
                        [this](const QString& folder) { DestPathEdt->setText(folder); });
    zz::ui::OnClick(suiButton1, this, [this] { suiButton1Click(); });
    zz::ui::OnClick(suiButton2, this, [this] { suiButton2Click(); });
    zz::ui::OnClick(suiButton3, this, [this] { suiButton3Click(); });
    zz::ui::OnClick(suiButton4, this, [this] { suiButton4Click(); });
    zz::ui::OnClick(suiButton5, this, [this] { suiButton5Click(); });
    zz::ui::OnComboChange(DestPicExt, this, [this] { DestPicExtChange(); });
    zz::ui::OnComboChange(InchComboBox, this, [this] { InchComboBoxChange(); });
    zz::ui::OnRadioClick(RowArray, this, [this] { RowArrayClick(); });
    zz::ui::OnRadioClick(ColumnArray, this, [this] { ColumnArrayClick(); });
    zz::ui::OnCheckBoxClick(chbAutolrDist, this, [this] { chbAutolrDistClick(); });
    zz::ui::OnCheckBoxClick(chbAutotbDist, this, [this] { chbAutotbDistClick(); });
}

TSetParamFrm::~TSetParamFrm() {
    if (SetParamFrm == this)
        SetParamFrm = nullptr;
}

void TSetParamFrm::BuildLayout() {
    auto* paths = new QGroupBox(QStringLiteral("路径选择"), this);
    SrcPathEdt = new QLineEdit(paths);
    DestPathEdt = new QLineEdit(paths);
    suiButton1 = new QPushButton(QStringLiteral("浏览"), paths);
    suiButton2 = new QPushButton(QStringLiteral("浏览"), paths);
    auto* pathGrid = new QGridLayout(paths);
    AddRow(pathGrid, 0, 0, QStringLiteral("原始路径："), SrcPathEdt);
    pathGrid->addWidget(suiButton1, 0, 2);
    AddRow(pathGrid, 1, 0, QStringLiteral("存入路径："), DestPathEdt);
    pathGrid->addWidget(suiButton2, 1, 2);

    // Nothing is selected at first: the first ShowSetting runs the click rules of the states it sets.
    auto* arrange = new QGroupBox(QStringLiteral("排列方式"), this);
    RowArray = new QRadioButton(QStringLiteral("行排列"), arrange);
    ColumnArray = new QRadioButton(QStringLiteral("列排列"), arrange);
    auto* arrangeBox = new QVBoxLayout(arrange);
    arrangeBox->addWidget(RowArray);
    arrangeBox->addWidget(ColumnArray);
    auto* captions = new QGroupBox(QStringLiteral("提示方式"), this);
    perPic = new QRadioButton(QStringLiteral("每张显示"), captions);
    columnLast = new QRadioButton(QStringLiteral("列末显示"), captions);
    auto* captionBox = new QVBoxLayout(captions);
    captionBox->addWidget(perPic);
    captionBox->addWidget(columnLast);

    auto* formats = new QGroupBox(QStringLiteral("格式选择"), this);
    SrcPicExt = new QComboBox(formats);
    DestPicExt = new QComboBox(formats);
    for (QComboBox* list : {SrcPicExt, DestPicExt}) {
        list->addItems({QStringLiteral("BMP"), QStringLiteral("JPG")});
        // Adding items makes the first one current, so the selection is cleared until ShowSetting
        // sets it from the setting.
        list->setCurrentIndex(-1);
    }
    suiSpinEdit1 = new QSpinBox(formats);
    // Quality runs from 0 to 100, and ShowSetting and DestPicExtChange put 100 where no stored
    // value applies.
    suiSpinEdit1->setRange(0, 100);
    Label12 = new QLabel(QStringLiteral("品质"), formats);
    Label29 = new QLabel(QStringLiteral("%"), formats);
    auto* formatGrid = new QGridLayout(formats);
    AddRow(formatGrid, 0, 0, QStringLiteral("原始格式："), SrcPicExt);
    AddRow(formatGrid, 1, 0, QStringLiteral("生成格式："), DestPicExt);
    formatGrid->addWidget(Label12, 2, 0);
    formatGrid->addWidget(suiSpinEdit1, 2, 1);
    formatGrid->addWidget(Label29, 2, 2);

    auto* photo = new QGroupBox(QStringLiteral("相片设置"), this);
    InchComboBox = new QComboBox(photo);
    InchComboBox->addItems({QStringLiteral("默认"), QStringLiteral("一寸照"), QStringLiteral("二寸照"),
                            QStringLiteral("自定义")});
    // Cleared for the same reason as the format lists.
    InchComboBox->setCurrentIndex(-1);
    suiEdit4 = Edit(photo);
    suiEdit3 = Edit(photo);
    DpiComboBox = new QComboBox(photo);
    DpiComboBox->setEditable(true);
    DpiComboBox->setInsertPolicy(QComboBox::NoInsert);
    for (int dpi : resolutions)
        DpiComboBox->addItem(QString::number(dpi));
    // Cleared for the same reason, so no DPI counts as selected until ShowSetting finds one.
    DpiComboBox->setCurrentIndex(-1);
    drawLine = new QCheckBox(QStringLiteral("画线"), photo);
    suiEdit1 = Edit(photo);
    suiEdit8 = Edit(photo);
    suiEdit11 = Edit(photo);
    suiEdit5 = Edit(photo);
    auto* photoGrid = new QGridLayout(photo);
    AddRow(photoGrid, 0, 0, QStringLiteral("尺寸"), InchComboBox);
    AddRow(photoGrid, 1, 0, QStringLiteral("宽度"), suiEdit4, QStringLiteral("MM"));
    AddRow(photoGrid, 2, 0, QStringLiteral("高度"), suiEdit3, QStringLiteral("MM"));
    AddRow(photoGrid, 3, 0, QStringLiteral("打印质量"), DpiComboBox, QStringLiteral("DPI"));
    AddRow(photoGrid, 4, 0, QStringLiteral("文字高度"), suiEdit1, QStringLiteral("MM"));
    AddRow(photoGrid, 0, 3, QStringLiteral("行数"), suiEdit8, QStringLiteral("行"));
    AddRow(photoGrid, 1, 3, QStringLiteral("列数"), suiEdit11, QStringLiteral("列"));
    AddRow(photoGrid, 2, 3, QStringLiteral("张数"), suiEdit5, QStringLiteral("张"));
    photoGrid->addWidget(drawLine, 3, 4);

    auto* page = new QGroupBox(QStringLiteral("版面设置"), this);
    PgWidthEdt = Edit(page);
    PgHeightEdt = Edit(page);
    suiEdit9 = Edit(page);
    suiEdit13 = Edit(page);
    suiEdit10 = Edit(page);
    edtTbDists = Edit(page);
    chbAutolrDist = new QCheckBox(QStringLiteral("自动设置左右间距"), page);
    chbAutotbDist = new QCheckBox(QStringLiteral("自动设置上下间距"), page);
    chbAddFields = new QCheckBox(QStringLiteral("加表头"), page);
    // Hidden, yet ShowSetting and TakeControls still move its state, so the stored header flag
    // survives each save.
    chbAddFields->hide();
    auto* pageGrid = new QGridLayout(page);
    AddRow(pageGrid, 0, 0, QStringLiteral("版面总宽度"), PgWidthEdt, QStringLiteral("MM"));
    AddRow(pageGrid, 1, 0, QStringLiteral("版面总高度"), PgHeightEdt, QStringLiteral("MM"));
    AddRow(pageGrid, 2, 0, QStringLiteral("左右边距"), suiEdit9, QStringLiteral("MM"));
    AddRow(pageGrid, 3, 0, QStringLiteral("上下边距"), suiEdit13, QStringLiteral("MM"));
    AddRow(pageGrid, 0, 3, QStringLiteral("左右间距"), suiEdit10, QStringLiteral("MM"));
    pageGrid->addWidget(chbAutolrDist, 1, 4, 1, 2);
    AddRow(pageGrid, 2, 3, QStringLiteral("上下间距"), edtTbDists, QStringLiteral("MM"));
    pageGrid->addWidget(chbAutotbDist, 3, 4, 1, 2);

    suiButton3 = new QPushButton(QStringLiteral("确定"), this);
    suiButton5 = new QPushButton(QStringLiteral("默认"), this);
    suiButton4 = new QPushButton(QStringLiteral("取消"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(suiButton3);
    buttons->addWidget(suiButton5);
    buttons->addWidget(suiButton4);

    auto* choices = new QHBoxLayout;
    choices->addWidget(arrange);
    choices->addWidget(captions);
    choices->addWidget(formats);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paths);
    layout->addLayout(choices);
    layout->addWidget(photo);
    layout->addWidget(page);
    layout->addLayout(buttons);
}

void TSetParamFrm::ShowSetting() {
    // A size index outside 0 to 3 leaves no size selected.
    InchComboBox->setCurrentIndex(Setting.sizeIndex >= 0 && Setting.sizeIndex <= 3 ? Setting.sizeIndex : -1);

    const bool jpegSheets = Trim(Setting.destExt).toLower() == QLatin1String("jpg");
    // Any stored sheet format other than "jpg" selects BMP, and the quality controls show only for
    // JPG.
    DestPicExt->setCurrentIndex(jpegSheets ? 1 : 0);
    for (QWidget* quality : std::initializer_list<QWidget*>{Label12, suiSpinEdit1, Label29})
        quality->setVisible(jpegSheets);
    if (jpegSheets)
        suiSpinEdit1->setEnabled(true);
    // BMP sheets show 100, which TakeControls then stores as the quality.
    suiSpinEdit1->setValue(jpegSheets ? Setting.quality : 100);

    const QString source = Trim(Setting.srcExt).toLower();
    // A source format that is neither leaves the list's selection as it was.
    if (source == QLatin1String("jpg"))
        SrcPicExt->setCurrentIndex(1);
    else if (source == QLatin1String("bmp"))
        SrcPicExt->setCurrentIndex(0);

    // A preset size (0 to 2) takes its numbers from ReadPicSize and also overwrites the copy's
    // photo size with them. The custom size (3) shows the stored numbers, and any other index
    // leaves the edits alone.
    if (Setting.sizeIndex >= 0 && Setting.sizeIndex <= 2) {
        const PicSize size = ReadPicSize(Setting.sizeIndex);
        suiEdit4->setText(size.width);
        suiEdit3->setText(size.height);
        Setting.photoWidth = Number(suiEdit4);
        Setting.photoHeight = Number(suiEdit3);
        suiEdit4->setEnabled(false);
        suiEdit3->setEnabled(false);
    } else if (Setting.sizeIndex == 3) {
        suiEdit4->setEnabled(true);
        suiEdit3->setEnabled(true);
        suiEdit4->setText(FloatToStr(Setting.photoWidth));
        suiEdit3->setText(FloatToStr(Setting.photoHeight));
    }

    PgWidthEdt->setText(FloatToStr(Setting.pageWidth));
    PgHeightEdt->setText(FloatToStr(Setting.pageHeight));
    suiEdit9->setText(FloatToStr(Setting.lrMargin));
    suiEdit13->setText(FloatToStr(Setting.tbMargin));
    suiEdit10->setText(FloatToStr(Setting.lrSpacing));
    // The text height is written after the size and format selections, so it shows the stored
    // value whatever their change rules put into suiEdit1.
    suiEdit1->setText(FloatToStr(Setting.textHeight));
    edtTbDists->setText(FloatToStr(Setting.tbSpacing));
    suiEdit5->setText(QString::number(Setting.copies));
    suiEdit8->setText(QString::number(Setting.rows));
    suiEdit11->setText(QString::number(Setting.cols));

    // A DPI missing from resolutions leaves the list as it was, and ChosenDpi then falls back to
    // Setting.dpi unless an item is selected.
    const auto* dpi = std::find(resolutions.begin(), resolutions.end(), Setting.dpi);
    if (dpi != resolutions.end())
        DpiComboBox->setCurrentIndex(int(dpi - resolutions.begin()));

    SrcPathEdt->setText(Setting.srcPath);
    DestPathEdt->setText(Setting.destPath);

    // Each change runs its control's click rule; the caption choice comes after the arrangement,
    // whose rule selects "每张显示".
    (Setting.rowArrange == 1 ? RowArray : ColumnArray)->setChecked(true);
    (Setting.textEachPhoto == 1 ? perPic : columnLast)->setChecked(true);
    drawLine->setChecked(Setting.drawLines == 1);
    chbAutolrDist->setChecked(Setting.autoLrSpacing == 1);
    chbAutotbDist->setChecked(Setting.autoTbSpacing == 1);
    chbAddFields->setChecked(Setting.addHeader == 1);
}

void TSetParamFrm::RowArrayClick() {
    if (!RowArray->isChecked())
        return;
    // Row arrangement allows only per-photo captions, so "列末显示" is disabled and "每张显示" is
    // selected.
    columnLast->setEnabled(false);
    perPic->setChecked(true);
}

void TSetParamFrm::ColumnArrayClick() {
    // "列末显示" is enabled exactly while column arrangement is checked; which caption is chosen is
    // left to the user.
    columnLast->setEnabled(ColumnArray->isChecked());
}

void TSetParamFrm::chbAutolrDistClick() {
    // Automatic spacing only locks the edit; its number stays and TakeControls still stores it.
    suiEdit10->setEnabled(!chbAutolrDist->isChecked());
}

void TSetParamFrm::chbAutotbDistClick() {
    edtTbDists->setEnabled(!chbAutotbDist->isChecked());
}

void TSetParamFrm::DestPicExtChange() {
    // Index 1 is "JPG", the second item added to the list.
    const bool jpegSheets = DestPicExt->currentIndex() == 1;
    suiSpinEdit1->setEnabled(jpegSheets);
    for (QWidget* quality : std::initializer_list<QWidget*>{Label12, suiSpinEdit1, Label29})
        quality->setVisible(jpegSheets);
    // Choosing JPG resets the quality to 100; choosing BMP keeps the hidden value, which
    // TakeControls stores.
    if (jpegSheets)
        suiSpinEdit1->setValue(100);
}

void TSetParamFrm::InchComboBoxChange() {
    const int index = InchComboBox->currentIndex();
    // Preset sizes fill and lock the edits; "自定义" or no selection unlocks them and keeps their
    // numbers.
    if (index >= 0 && index <= 2) {
        const PicSize size = ReadPicSize(index);
        suiEdit4->setText(size.width);
        suiEdit3->setText(size.height);
        suiEdit4->setEnabled(false);
        suiEdit3->setEnabled(false);
    } else {
        suiEdit4->setEnabled(true);
        suiEdit3->setEnabled(true);
    }
    // The text height becomes a fifth of the photo height for every selection: a height of "45"
    // gives 9.
    suiEdit1->setText(FloatToStr(0.2L * StrToFloat(Trim(suiEdit3->text()))));
}

void TSetParamFrm::suiButton1Click() {
    // Target selects the "path1" receiver, so the chosen folder lands in SrcPathEdt.
    dirFrm->Target = QStringLiteral("path1");
    zz::ui::prompter().ShowModal(*dirFrm);
}

void TSetParamFrm::suiButton2Click() {
    dirFrm->Target = QStringLiteral("path2");
    zz::ui::prompter().ShowModal(*dirFrm);
}

void TSetParamFrm::suiButton4Click() {
    // Rejecting writes nothing and leaves MainSetting alone. The copy's edits are replaced when
    // the main window next copies its setting in.
    reject();
}

void TSetParamFrm::suiButton5Click() {
    // The mode comes from the main window when MainSetting is set, so "默认" never switches between
    // database and file mode.
    Setting =
        DefaultSetting(zz::fs::HomeDir(), MainSetting != nullptr ? MainSetting->fromDb : Setting.fromDb);
    ShowSetting();
}

// The counts arrive already parsed and checked by suiButton3Click, and the DPI is left for the
// caller to set after its own check.
void TSetParamFrm::TakeControls(int rows, int cols, int copies) {
    Setting.rows = rows;
    Setting.cols = cols;
    Setting.copies = copies;
    // The mode is copied from the main window whenever MainSetting is set, so accepting stores
    // whatever the check box last set there.
    if (MainSetting != nullptr)
        Setting.fromDb = MainSetting->fromDb;
    Setting.addHeader = Checked(chbAddFields);
    Setting.srcPath = SrcPathEdt->text();
    Setting.destPath = DestPathEdt->text();
    // The list texts are stored as shown, "BMP" or "JPG", and the readers lower-case them.
    Setting.srcExt = SrcPicExt->currentText();
    Setting.destExt = DestPicExt->currentText();
    Setting.quality = suiSpinEdit1->value();
    // -1 is stored when no size is selected.
    Setting.sizeIndex = InchComboBox->currentIndex();
    Setting.photoWidth = Number(suiEdit4);
    Setting.photoHeight = Number(suiEdit3);
    Setting.rowArrange = Checked(RowArray);
    Setting.textEachPhoto = Checked(perPic);
    Setting.autoLrSpacing = Checked(chbAutolrDist);
    Setting.autoTbSpacing = Checked(chbAutotbDist);
    Setting.drawLines = Checked(drawLine);
    Setting.pageWidth = Number(PgWidthEdt);
    Setting.pageHeight = Number(PgHeightEdt);
    Setting.lrMargin = Number(suiEdit9);
    Setting.tbMargin = Number(suiEdit13);
    Setting.lrSpacing = Number(suiEdit10);
    Setting.tbSpacing = Number(edtTbDists);
    Setting.textHeight = Number(suiEdit1);
}

int TSetParamFrm::ChosenDpi() const {
    const int item = SelectedItem(DpiComboBox);
    // A selected item maps to its resolution, for example index 2 to 300; a typed or missing
    // choice keeps the copy's DPI.
    return item >= 0 ? resolutions[std::size_t(item)] : Setting.dpi;
}

void TSetParamFrm::suiButton3Click() {
    // The counts are checked before anything is taken, so a rejected count leaves the copy
    // untouched.
    const int rows = StrToInt(Trim(suiEdit8->text()));
    const int cols = StrToInt(Trim(suiEdit11->text()));
    const int copies = StrToInt(Trim(suiEdit5->text()));
    if (const QString warning = CountsWarning(rows, cols, copies); WarnIf(!warning.isEmpty(), warning))
        return;
    // From here on the copy holds the edits even when a later check stops, but nothing is written
    // or handed back.
    TakeControls(rows, cols, copies);
    if (const QString warning = FolderWarning(Setting); WarnIf(!warning.isEmpty(), warning))
        return;
    const int dpi = ChosenDpi();
    // The layout is checked with the chosen DPI before that DPI enters the copy, so a refused
    // layout also keeps the old DPI.
    if (const QString warning = LayoutWarning(Setting, dpi); WarnIf(!warning.isEmpty(), warning))
        return;
    Setting.dpi = dpi;
    // 1 means the file could not be written; the dialog stays open and the main window's setting
    // is unchanged.
    if (WriteSetting(Setting) == 1) {
        zz::ui::MessageBox(QStringLiteral("无法打开文件"), QStringLiteral("提示"));
        return;
    }
    // The main window gets the copy only after the file holds it, so the two agree.
    if (MainSetting != nullptr)
        *MainSetting = Setting;
    accept();
}

} // namespace printsheet
