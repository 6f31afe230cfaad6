#include "platform/datalink/DataLinkDialog.h"

#include "platform/ado/ConnectionString.h"
#include "platform/shell/Shell.h"
#include "platform/text/Exception.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Prompter.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The providers the data layer serves; anything else would only fail to connect.
const QStringList providers = {"Microsoft.Jet.OLEDB.4.0", "VFPOLEDB", "IBOLE.Provider.v4", "MSDASQL"};

TDataLinkDialog::Tester& tester() {
    static TDataLinkDialog::Tester instance;
    return instance;
}

} // namespace

TDataLinkDialog::TDataLinkDialog(const QString& udlPath, QWidget* parent) : QDialog(parent), path_(udlPath) {
    setWindowTitle(QString::fromUtf8(Caption));
    cbProvider = new QComboBox(this);
    cbProvider->addItems(providers);
    edtDataSource = new QLineEdit(this);
    edtUserName = new QLineEdit(this);
    edtPassword = new QLineEdit(this);
    edtPassword->setEchoMode(QLineEdit::Password);
    btnTest = new QPushButton(QStringLiteral("测试连接"), this);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("提供程序"), cbProvider);
    form->addRow(QStringLiteral("数据源"), edtDataSource);
    form->addRow(QStringLiteral("用户名称"), edtUserName);
    form->addRow(QStringLiteral("密码"), edtPassword);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnTest);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    zz::ui::OnClick(btnTest, this, [this] { btnTestClick(); });
    zz::ui::OnClick(btnOK, this, [this] { btnOKClick(); });
    zz::ui::OnClick(btnCancel, this, [this] { btnCancelClick(); });
    LoadFile();
}

void TDataLinkDialog::SetTester(Tester t) {
    tester() = std::move(t);
}

void TDataLinkDialog::LoadFile() {
    // An empty working copy (fresh from the template) starts the dialog with blank fields.
    if (QFileInfo(path_).size() == 0)
        return;
    try {
        const auto link = zz::ado::ConnectionString::Parse(zz::ado::ReadDataLink(path_));
        const int provider = providers.indexOf(link.Value("Provider"), 0);
        if (provider >= 0)
            cbProvider->setCurrentIndex(provider);
        edtDataSource->setText(link.Value("Data Source"));
        edtUserName->setText(link.Value("User ID"));
        edtPassword->setText(link.Value("Password"));
    } catch (const zz::Exception&) {
        // A damaged link is edited from blank fields; OK replaces it.
    }
}

QString TDataLinkDialog::ConnectionString() const {
    zz::ado::ConnectionString link;
    link.Set("Provider", cbProvider->currentText());
    link.Set("Data Source", edtDataSource->text());
    if (!edtUserName->text().isEmpty())
        link.Set("User ID", edtUserName->text());
    if (!edtPassword->text().isEmpty()) {
        link.Set("Password", edtPassword->text());
        link.Set("Persist Security Info", "True");
    }
    return link.ToString();
}

void TDataLinkDialog::btnTestClick() {
    const QString error = tester() ? tester()(ConnectionString()) : QStringLiteral("无法测试连接");
    if (error.isEmpty())
        zz::ui::MessageBox(QStringLiteral("测试连接成功。"), QString::fromUtf8(Caption), zz::ui::Buttons::Ok,
                           zz::ui::Icon::Information);
    else
        zz::ui::MessageBox(QStringLiteral("测试连接失败：") + error, QString::fromUtf8(Caption),
                           zz::ui::Buttons::Ok, zz::ui::Icon::Error);
}

void TDataLinkDialog::btnOKClick() {
    zz::ado::WriteDataLink(path_, ConnectionString());
    accept();
}

void TDataLinkDialog::btnCancelClick() {
    reject();
}

void RegisterDataLinkOpener() {
    zz::shell::RegisterOpener("udl", [](const QString& path) {
        auto* dialog = new TDataLinkDialog(path);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        return true;
    });
}
