/*
 * Builds the main window and starts a rename run from it. The left side holds the data panel; the
 * right side holds two groups of editable boxes, one for the old name and one for the new name,
 * each with a prefix column, a connector and a suffix column, followed by the parameter button and
 * the start button. The constructor publishes the window through the global Form2, which the
 * parameter dialog writes the folders into. A run asks RefusalOf for a reason to stop, runs
 * RenamePictures on the data module's query while the window waits, and then shows the status and
 * any report.
 */
#include "tools/picrename/Form2.h"

#include "framework/DataModule.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Prompter.h"
#include "tools/picrename/Form6.h"
#include "tools/picrename/RenameRun.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace picrename {

using framework::DM;

// Set by the constructor. Form6's "确定" writes the folders through it, so this window must exist
// before that dialog is confirmed.
TForm2* Form2 = nullptr;

namespace {

// The box is editable, so a column name not in the list can still be typed; currentText then
// returns the typed text.
QComboBox* NameList(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setMinimumWidth(140);
    return box;
}

// The connectors offered; the list starts with no choice.
QComboBox* ConnectorList(QWidget* parent) {
    QComboBox* box = NameList(parent);
    box->addItems({QStringLiteral("无"), QStringLiteral("空格"), QStringLiteral("-"), QStringLiteral("_")});
    // Index -1 leaves the text empty, so the suffix takes no part in the name (SuffixTakesPart
    // needs a non-empty connector) until a connector is chosen or typed.
    box->setCurrentIndex(-1);
    return box;
}

QGroupBox* NameGroup(const QString& title, QComboBox* prefix, QComboBox* connector, QComboBox* suffix,
                     QWidget* parent) {
    auto* group = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(group);
    int row = 0;
    // Each pair fills one row, with the label in column 0 and the box in column 1, in the order
    // prefix, connector, suffix.
    for (auto [label, box] : {std::pair{QStringLiteral("前缀"), prefix},
                              {QStringLiteral("连接符"), connector},
                              {QStringLiteral("后缀"), suffix}}) {
        grid->addWidget(new QLabel(label, group), row, 0);
        grid->addWidget(box, row++, 1);
    }
    return group;
}

// Reads the boxes' current texts as they stand, untrimmed; trimming happens in NameRule and
// RefusalOf.
NameRule RuleOf(const QComboBox* prefix, const QComboBox* connector, const QComboBox* suffix) {
    return {prefix->currentText(), connector->currentText(), suffix->currentText()};
}

} // namespace

TForm2::TForm2() {
    Form2 = this;
    setWindowTitle(QStringLiteral("图片名称转换"));
    auto* central = new QWidget(this);
    setCentralWidget(central);
    panel = new framework::TDataPanel(QStringLiteral("产生数据集合"), central);
    cbName1 = NameList(central);
    cbName2 = ConnectorList(central);
    cbName3 = NameList(central);
    cbName11 = NameList(central);
    cbName22 = ConnectorList(central);
    cbName33 = NameList(central);
    suiButton10 = new QPushButton(QStringLiteral("参数设置"), central);
    suiButton2 = new QPushButton(QStringLiteral("确定"), central);

    auto* side = new QVBoxLayout;
    side->addWidget(NameGroup(QStringLiteral("原始名称"), cbName1, cbName2, cbName3, central));
    side->addWidget(NameGroup(QStringLiteral("替换名称"), cbName11, cbName22, cbName33, central));
    side->addWidget(suiButton10);
    side->addWidget(suiButton2);
    side->addStretch();
    auto* layout = new QHBoxLayout(central);
    layout->addWidget(panel, 1);
    layout->addLayout(side);
    // If there is no primary screen, the window keeps this size and is not moved.
    resize(900, 560);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The panel gets three groups of the name boxes: all four column boxes, the two suffix boxes,
    // and the two old-name column boxes.
    panel->SetFieldLists({{cbName1, cbName3, cbName11, cbName33}, {cbName3, cbName33}, {cbName1, cbName3}});
    zz::ui::OnClick(suiButton10, this, [this] { suiButton10Click(); });
    zz::ui::OnClick(suiButton2, this, [this] { suiButton2Click(); });
}

// Opens the shared parameter dialog modally. The folders reach OrigFolder and SaveFolder only if
// that dialog is confirmed.
void TForm2::suiButton10Click() {
    zz::ui::prompter().ShowModal(*Form6);
}

// The folders come from this window's last confirmed values, but the type and the subfolder choice
// are read live from Form6. A cancelled dialog therefore still changes those two settings.
void TForm2::suiButton2Click() {
    const RenameRequest request{
        RuleOf(cbName1, cbName2, cbName3),  RuleOf(cbName11, cbName22, cbName33), OrigFolder, SaveFolder,
        Form6->suiComboBox1->currentText(), Form6->suiCheckBox1->isChecked()};
    // The checks run in a fixed order and only the first failure is shown: data source, empty
    // folders, empty prefixes, picture type, then folders that do not exist.
    const QString refusal = RefusalOf(*DM->ADOQuery1, request);
    if (!refusal.isEmpty()) {
        zz::ui::SkinnedDialog(QStringLiteral("suiDialog"), refusal, {QStringLiteral("OK")});
        return;
    }
    // The run holds the window until it ends: the status is drawn before it starts.
    panel->lblState->setText(QStringLiteral("正在命名文件......"));
    // Forces the status label to repaint now, because RenamePictures runs on this thread and no
    // events are handled until it returns.
    panel->lblState->repaint();
    const RenameResult result = RenamePictures(*DM->ADOQuery1, request);
    panel->lblState->setText(RenameStatus(result));
    // The report is empty when every list of left-out records is empty. In that case the status
    // line alone tells the result.
    if (const QString report = RenameReport(result); !report.isEmpty())
        zz::ui::MessageBox(report, QStringLiteral("提示"));
}

} // namespace picrename
