/*
 * The save-folder dialog: one visible row with the "存入路径" edit and its browse button, then "确定"
 * and "取消"; a source-path row is built but hidden. Browse opens the shared folder picker aimed at
 * "path2", whose receiver writes the chosen folder into the edit. "确定" copies the edit's text into
 * Form2's SavePath and runs the fetch before the dialog closes, so Form2 must exist by then.
 */
#include "tools/picfetch/Form5.h"

#include "framework/DirFrm.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Prompter.h"
#include "tools/picfetch/Form2.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace picfetch {

TForm5* Form5 = nullptr;

TForm5::TForm5() {
    Form5 = this;
    setWindowTitle(QStringLiteral("选择路径"));
    auto* group = new QGroupBox(QStringLiteral("相片路径选择"), this);
    suiEdit1 = new QLineEdit(group);
    // Starts as one space rather than empty; FetchPhotos trims it and refuses an untouched edit as
    // an empty save path.
    suiEdit2 = new QLineEdit(QStringLiteral(" "), group);
    suiEdit2->setMinimumWidth(280);
    suiButton1 = new QPushButton(QStringLiteral("浏览"), group);
    suiButton2 = new QPushButton(QStringLiteral("浏览"), group);
    suiButton3 = new QPushButton(QStringLiteral("确定"), this);
    suiButton4 = new QPushButton(QStringLiteral("取消"), this);
    auto* source = new QLabel(QStringLiteral("原始路径："), group);
    // Hidden, not removed: suiEdit1 still takes any folder sent to "path1".
    for (QWidget* hidden : std::initializer_list<QWidget*>{source, suiEdit1, suiButton1})
        hidden->hide();

    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("存入路径："), group), 0, 0);
    grid->addWidget(suiEdit2, 0, 1);
    grid->addWidget(suiButton2, 0, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(suiButton3);
    buttons->addWidget(suiButton4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    // Receivers are keyed by name; the picker's Target picks which one gets the chosen folder.
    dirFrm->SetReceiver(QStringLiteral("path1"),
                        [this](const QString& folder) { suiEdit1->setText(folder); });
    dirFrm->SetReceiver(QStringLiteral("path2"),
                        [this](const QString& folder) { suiEdit2->setText(folder); });
    zz::ui::OnClick(suiButton2, this, [this] { suiButton2Click(); });
    zz::ui::OnClick(suiButton3, this, [this] { suiButton3Click(); });
    zz::ui::OnClick(suiButton4, this, [this] { suiButton4Click(); });
}

void TForm5::suiButton2Click() {
    // Target must be set before the picker is shown, or the folder would go to whichever receiver
    // was last aimed at.
    dirFrm->Target = QStringLiteral("path2");
    zz::ui::prompter().ShowModal(*dirFrm);
}

void TForm5::suiButton3Click() {
    // SavePath has to be set first, since FetchPhotos reads it at once.
    Form2->SavePath = suiEdit2->text();
    // The dialog stays on screen while the run goes; it closes when the run returns.
    zz::ui::Guard([] { Form2->FetchPhotos(); });
    // Closes whether the run wrote files, was refused or failed.
    accept();
}

void TForm5::suiButton4Click() {
    reject();
}

} // namespace picfetch
