/*
 * Provides the parameter dialog: two folder lines with browse buttons, a subfolder box that starts
 * checked, and an editable picture-type box. Each browse button stores a key in dirFrm->Target and
 * shows the shared folder picker modally. The receivers registered under the same keys in the
 * constructor write the chosen folder into the matching line. "确定" copies both lines into Form2's
 * folders and accepts. "取消" rejects without copying, so the main window keeps its earlier folders;
 * the type and subfolder box are still read directly by each run.
 */
#include "tools/picrename/Form6.h"

#include "framework/DirFrm.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Prompter.h"
#include "tools/picrename/Form2.h"
#include "tools/picrename/RenameRun.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace picrename {

// Set by the constructor. Form2 reads the type and subfolder box through it at every run, so this
// dialog must exist before the first run.
TForm6* Form6 = nullptr;

TForm6::TForm6() {
    Form6 = this;
    setWindowTitle(QStringLiteral("参数设置"));
    auto* group = new QGroupBox(QStringLiteral("路径选择"), this);
    // The line starts as a single blank. If it is confirmed untouched, RefusalOf trims it to empty
    // and refuses the run with the empty-folder message.
    suiEdit3 = new QLineEdit(QStringLiteral(" "), group);
    suiEdit4 = new QLineEdit(QStringLiteral(" "), group);
    suiButton3 = new QPushButton(QStringLiteral("浏览"), group);
    suiButton4 = new QPushButton(QStringLiteral("浏览"), group);
    suiCheckBox1 = new QCheckBox(QStringLiteral("包括子目录中文件"), this);
    suiCheckBox1->setChecked(true);
    suiComboBox1 = new QComboBox(this);
    suiComboBox1->setEditable(true);
    // "全部" comes first. RenamePictures treats exactly the text "全部" as every entry of kAllTypes,
    // and any other text, including a typed one, as a single extension.
    suiComboBox1->addItems(QStringList{QStringLiteral("全部")} + kAllTypes);
    // The box opens showing "全部", so by default a run looks for every type.
    suiComboBox1->setEditText(QStringLiteral("全部"));
    suiButton2 = new QPushButton(QStringLiteral("确定"), this);
    suiButton1 = new QPushButton(QStringLiteral("取消"), this);

    auto* folders = new QGridLayout(group);
    folders->addWidget(new QLabel(QStringLiteral("原始路径："), group), 0, 0);
    folders->addWidget(suiEdit3, 0, 1);
    folders->addWidget(suiButton3, 0, 2);
    folders->addWidget(new QLabel(QStringLiteral("存入路径："), group), 1, 0);
    folders->addWidget(suiEdit4, 1, 1);
    folders->addWidget(suiButton4, 1, 2);
    auto* type = new QHBoxLayout;
    type->addWidget(new QLabel(QStringLiteral("命名照片格式："), this));
    type->addWidget(suiComboBox1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(suiButton2);
    buttons->addWidget(suiButton1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(suiCheckBox1);
    layout->addLayout(type);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(361, 291);

    // The keys "path1" and "path2" must match the Target values set in suiButton3Click and
    // suiButton4Click; otherwise a chosen folder would land in the wrong line.
    dirFrm->SetReceiver(QStringLiteral("path1"),
                        [this](const QString& folder) { suiEdit3->setText(folder); });
    dirFrm->SetReceiver(QStringLiteral("path2"),
                        [this](const QString& folder) { suiEdit4->setText(folder); });
    zz::ui::OnClick(suiButton3, this, [this] { suiButton3Click(); });
    zz::ui::OnClick(suiButton4, this, [this] { suiButton4Click(); });
    zz::ui::OnClick(suiButton2, this, [this] { suiButton2Click(); });
    zz::ui::OnClick(suiButton1, this, [this] { suiButton1Click(); });
}

void TForm6::suiButton3Click() {
    dirFrm->Target = QStringLiteral("path1");
    zz::ui::prompter().ShowModal(*dirFrm);
}

void TForm6::suiButton4Click() {
    dirFrm->Target = QStringLiteral("path2");
    zz::ui::prompter().ShowModal(*dirFrm);
}

// The texts are copied as typed and are only trimmed and resolved by RefusalOf and RenamePictures.
// Form2 must already exist here.
void TForm6::suiButton2Click() {
    Form2->OrigFolder = suiEdit3->text();
    Form2->SaveFolder = suiEdit4->text();
    accept();
}

// Closes the dialog without touching Form2's folders.
void TForm6::suiButton1Click() {
    reject();
}

} // namespace picrename
