/*
 * Builds the "提示信息" dialog: a wrapped label above three buttons. "确定" and "取消" close it with
 * accept and reject, and "查看详细信息" reopens the query for the list of photos not found and previews
 * its report.
 */
#include "tools/printsheet/StatFrm.h"

#include "platform/ui/Controls.h"
#include "tools/printsheet/NoFoundPicFrm.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TStatFrm* StatFrm = nullptr;

TStatFrm::TStatFrm() {
    setWindowTitle(QStringLiteral("提示信息"));
    setFixedSize(362, 285);
    lbTip = new QLabel(QStringLiteral(" "), this);
    lbTip->setFixedSize(305, 137);
    lbTip->setWordWrap(true);
    lbTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    suiButton1 = new QPushButton(QStringLiteral("确定"), this);
    suiButton2 = new QPushButton(QStringLiteral("查看详细信息"), this);
    suiButton3 = new QPushButton(QStringLiteral("取消"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(suiButton1);
    buttons->addWidget(suiButton2);
    buttons->addWidget(suiButton3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbTip, 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->addLayout(buttons);
    zz::ui::OnClick(suiButton1, this, [this] { suiButton1Click(); });
    zz::ui::OnClick(suiButton2, this, [this] { suiButton2Click(); });
    zz::ui::OnClick(suiButton3, this, [this] { suiButton3Click(); });
    // The global is set only when the constructor runs, so code reaching StatFrm needs this window
    // created first.
    StatFrm = this;
}

void TStatFrm::suiButton1Click() {
    accept();
}

void TStatFrm::suiButton3Click() {
    reject();
}

void TStatFrm::suiButton2Click() {
    zz::ado::TADOQuery& query = *NoFoundPicFrm->ADOQuery1;
    // The query is closed before its SQL is replaced and then reopened, so the report reads the
    // morvesta table as it is now.
    query.Close();
    query.SQL().Clear();
    query.SQL().Add(QStringLiteral("select * from morvesta"));
    query.Open();
    zz::report::Preview(NoFoundPicFrm->QuickRep1());
}
