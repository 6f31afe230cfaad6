#include "tools/namegrab/Form2.h"

#include "platform/ui/Controls.h"
#include "tools/namegrab/Form1.h"
#include "tools/namegrab/Form3.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace namegrab {

TForm2* Form2 = nullptr;

TForm2::TForm2() {
    Form2 = this;
    setWindowTitle(QStringLiteral("参数设置"));
    suiEdit1 = new QLineEdit(this);
    suiEdit1->setMinimumWidth(260);
    suiButton1 = new QPushButton(QStringLiteral("浏览"), this);
    suiComboBox1 = new QComboBox(this);
    suiComboBox1->setEditable(true);
    suiComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // The items carry a trailing blank; the type word "确定" takes from them has none.
    suiComboBox1->addItems({QStringLiteral("全部 "), QStringLiteral("BMP "), QStringLiteral("JPG ")});
    suiComboBox1->setCurrentIndex(0);
    suiButton2 = new QPushButton(QStringLiteral("确定"), this);
    suiButton3 = new QPushButton(QStringLiteral("取消"), this);
    // Enter in the folder field confirms rather than browsing.
    suiButton1->setAutoDefault(false);
    suiButton2->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("提取文件路径："), this), 0, 0);
    grid->addWidget(suiEdit1, 0, 1);
    grid->addWidget(suiButton1, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("提取文件格式："), this), 1, 0);
    grid->addWidget(suiComboBox1, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(suiButton2);
    buttons->addWidget(suiButton3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    zz::ui::OnClick(suiButton1, this, [this] { suiButton1Click(); });
    zz::ui::OnClick(suiButton2, this, [this] { suiButton2Click(); });
    zz::ui::OnClick(suiButton3, this, [this] { suiButton3Click(); });
}

void TForm2::suiButton1Click() {
    Form3->show();
    Form3->raise();
}

void TForm2::suiButton2Click() {
    // An item picked from the list gives its type word; a text typed over it is taken as is.
    static const QStringList kListed = {QStringLiteral("all"), QStringLiteral("BMP"), QStringLiteral("JPG")};
    const int index =
        suiComboBox1->findText(suiComboBox1->currentText(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    Form1->ScanFolder = suiEdit1->text();
    Form1->ScanFormat = index >= 0 ? kListed[index] : suiComboBox1->currentText();
    accept();
}

void TForm2::suiButton3Click() {
    reject();
}

} // namespace namegrab
