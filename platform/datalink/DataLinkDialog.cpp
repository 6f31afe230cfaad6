/*
 * Builds and runs the dialog that edits one data link file. The constructor lays out the provider,
 * data source, user and password fields and wires the buttons, then fills the fields from the
 * file. ConnectionString composes a string from the fields each time it is asked. The test button
 * and OK both hand that string to the one process-wide tester that SetTester installs. OK writes
 * the string back to the same path when the tester reports no error, or when no tester is
 * installed, and Cancel only rejects. Dock turns the same dialog into a framed child of a host,
 * and RegisterDataLinkOpener ties it to the shell's opening of .udl files.
 */
#include "platform/datalink/DataLinkDialog.h"

#include "platform/ado/ConnectionString.h"
#include "platform/shell/Shell.h"
#include "platform/text/Exception.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Prompter.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <qdrawutil.h>

namespace {

// The providers the data layer serves; anything else would only fail to connect.
const QStringList providers = {"Microsoft.Jet.OLEDB.4.0", "VFPOLEDB", "IBOLE.Provider.v4", "MSDASQL"};

// How "..." chooses each provider's data source; MSDASQL names an ODBC data source, no file.
enum class Source { File, Folder, Name };
// What the browse button does for a provider: kind picks a file dialog, a folder dialog or no
// dialog, and filter is the UTF-8 file-dialog filter, empty where no file is chosen.
struct ProviderSource {
    Source kind;
    const char* filter;
};
// Any text that is not one of the three providers checked here falls to Source::Name, which
// disables browsing. That covers the fourth listed provider and an empty combo text.
ProviderSource SourceOf(const QString& provider) {
    if (provider == QLatin1String("Microsoft.Jet.OLEDB.4.0"))
        return {Source::File, "Access数据库文件(*.mdb);;所有文件(*)"};
    if (provider == QLatin1String("VFPOLEDB"))
        return {Source::Folder, ""};
    if (provider == QLatin1String("IBOLE.Provider.v4"))
        return {Source::File, "Interbase数据库文件(*.gdb *.fdb *.ib);;所有文件(*)"};
    return {Source::Name, ""};
}

// The docked dialog's frame: a raised panel, as a window in a window.
constexpr int kFrame = 2;

// A function-local static, so every dialog in the process shares one tester. It starts empty:
// until SetTester runs, the test button reports that it cannot test, and OK writes without
// testing.
TDataLinkDialog::Tester& tester() {
    static TDataLinkDialog::Tester instance;
    return instance;
}

// Why a link does not connect, as "测试连接" and "确定" tell it.
void TellConnectionError(const QString& what, const QString& error) {
    // The prefix and the tester's reason are joined with no separator, so each prefix carries its
    // own colon.
    zz::ui::MessageBox(what + error, QString::fromUtf8(TDataLinkDialog::Caption), zz::ui::Buttons::Ok,
                       zz::ui::Icon::Error);
}

} // namespace

// path_ serves both LoadFile and the write in btnOKClick. The file is read only after every
// control exists.
TDataLinkDialog::TDataLinkDialog(const QString& udlPath, QWidget* parent) : QDialog(parent), path_(udlPath) {
    setWindowTitle(QString::fromUtf8(Caption));
    cbProvider = new QComboBox(this);
    cbProvider->addItems(providers);
    edtDataSource = new QLineEdit(this);
    edtDataSource->setMinimumWidth(280); // room for a path
    btnBrowse = new QToolButton(this);
    btnBrowse->setText(QStringLiteral("..."));
    edtUserName = new QLineEdit(this);
    edtPassword = new QLineEdit(this);
    edtPassword->setEchoMode(QLineEdit::Password);
    btnTest = new QPushButton(QStringLiteral("测试连接"), this);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);

    // Created hidden, and only Dock shows it. As a top-level window the dialog shows the same
    // Caption in the system's title bar.
    captionBar_ = new QLabel(QString::fromUtf8(Caption), this);
    captionBar_->setAutoFillBackground(true);
    captionBar_->setBackgroundRole(QPalette::Highlight);
    captionBar_->setForegroundRole(QPalette::HighlightedText);
    captionBar_->setContentsMargins(6, 3, 6, 3);
    QFont bold = captionBar_->font();
    bold.setBold(true);
    captionBar_->setFont(bold);
    captionBar_->hide();

    auto* source = new QHBoxLayout;
    source->addWidget(edtDataSource, 1);
    source->addWidget(btnBrowse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("提供程序"), cbProvider);
    form->addRow(QStringLiteral("数据源"), source);
    form->addRow(QStringLiteral("用户名称"), edtUserName);
    form->addRow(QStringLiteral("密码"), edtPassword);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnTest);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* content = new QVBoxLayout;
    content->addLayout(form);
    content->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    // The kFrame margins leave room for the raised panel that paintEvent draws around a docked
    // dialog.
    layout->setContentsMargins(kFrame, kFrame, kFrame, kFrame);
    layout->setSpacing(0);
    layout->addWidget(captionBar_);
    layout->addLayout(content);
    // The frame and the caption bar sit at the edge; the controls keep the usual margins and
    // spacing (a nested layout would take the outer layout's spacing of 0).
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    content->setContentsMargins(margin, margin, margin, margin);
    content->setSpacing(style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing));

    // Each handler is a plain member call, so the tests can call btnOKClick and the others
    // directly and take the same path a click does.
    zz::ui::OnClick(btnBrowse, this, [this] { btnBrowseClick(); });
    zz::ui::On(cbProvider, &QComboBox::currentIndexChanged, this, [this](int) { ProviderChanged(); });
    zz::ui::OnClick(btnTest, this, [this] { btnTestClick(); });
    zz::ui::OnClick(btnOK, this, [this] { btnOKClick(); });
    zz::ui::OnClick(btnCancel, this, [this] { btnCancelClick(); });
    // LoadFile runs after the connections, so a stored provider updates the browse button through
    // the signal. ProviderChanged is still called because three cases leave the index at 0 and
    // emit nothing: a file naming the first provider, an empty file and a damaged one.
    LoadFile();
    ProviderChanged();
}

void TDataLinkDialog::ProviderChanged() {
    // For example, the fourth provider maps to Source::Name, so the button greys out.
    btnBrowse->setEnabled(SourceOf(cbProvider->currentText()).kind != Source::Name);
}

void TDataLinkDialog::btnBrowseClick() {
    const ProviderSource source = SourceOf(cbProvider->currentText());
    zz::ui::FileRequest request;
    request.filter = QString::fromUtf8(source.filter);
    // With a data source already typed, the chooser starts near it. A folder provider starts in
    // that folder itself, and a file provider starts in the folder holding the file, e.g.
    // /data/old/people.x starts in /data/old.
    if (!edtDataSource->text().isEmpty()) {
        const QFileInfo current(edtDataSource->text());
        request.folder = source.kind == Source::Folder ? current.absoluteFilePath() : current.absolutePath();
    }
    QString chosen;
    // Source::Name reaches no dialog, so chosen stays empty for it.
    if (source.kind == Source::File)
        chosen = zz::ui::prompter().OpenFile(request);
    else if (source.kind == Source::Folder)
        chosen = zz::ui::prompter().ChooseFolder(request);
    // An empty answer means the chooser was cancelled, so the existing data source is kept.
    if (!chosen.isEmpty())
        edtDataSource->setText(chosen);
}

// The caption bar is shown before the layout is activated so that sizeHint counts it. The size is
// then made the minimum, so host cannot squeeze the controls.
void TDataLinkDialog::Dock(QWidget* host) {
    captionBar_->show();
    // Qt::Widget makes the dialog a child of host instead of a window, and reparenting hides it
    // until the show below.
    setParent(host, Qt::Widget);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    layout()->activate();
    const QSize size = sizeHint().expandedTo(minimumSizeHint());
    setMinimumSize(size);
    resize(size);
    // Centres inside host, clamped at 0 so an oversized dialog starts at host's top-left. For
    // example, a host 300 wide and a dialog 400 wide give -50, which moves to 0.
    const QPoint centre((host->width() - size.width()) / 2, (host->height() - size.height()) / 2);
    move(std::max(0, centre.x()), std::max(0, centre.y()));
    show();
    raise();
}

void TDataLinkDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // A top-level dialog has the system's frame; only a docked one draws its own panel over the
    // kFrame margin.
    if (isWindow())
        return;
    QPainter painter(this);
    // false asks for a raised panel rather than a sunken one.
    qDrawWinPanel(&painter, rect(), palette(), false);
}

void TDataLinkDialog::SetTester(Tester t) {
    // Replaces the tester for every dialog, open ones included. nullptr returns all of them to the
    // untested state.
    tester() = std::move(t);
}

void TDataLinkDialog::LoadFile() {
    // An empty working copy (fresh from the template) starts the dialog with blank fields.
    if (QFileInfo(path_).size() == 0)
        return;
    try {
        // Any zz::Exception from reading or parsing is caught below and leaves the fields as they
        // stand.
        const auto link = zz::ado::ConnectionString::Parse(zz::ado::ReadDataLink(path_));
        // A provider not in the list leaves the combo at its current entry, while the other three
        // fields still load.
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

// Builds the string anew on each call. Provider and Data Source are always set, even when empty,
// and User ID only when a name is typed. Password is set only when one is typed, and then together
// with Persist Security Info=True.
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
    // Without a tester, the test button shows a fixed reason instead of success.
    const QString error = tester() ? tester()(ConnectionString()) : QStringLiteral("无法测试连接");
    if (error.isEmpty())
        zz::ui::MessageBox(QStringLiteral("测试连接成功。"), QString::fromUtf8(Caption), zz::ui::Buttons::Ok,
                           zz::ui::Icon::Information);
    else
        TellConnectionError(QStringLiteral("测试连接失败："), error);
}

void TDataLinkDialog::btnOKClick() {
    // A link that cannot connect is refused here, where it can be mended: written, it would end
    // the tool's wait and open nothing, and a save would keep it.
    const QString error = tester() ? tester()(ConnectionString()) : QString();
    if (!error.isEmpty()) {
        TellConnectionError(QStringLiteral("连接失败："), error);
        return;
    }
    // accept follows only a write that returned without throwing, so a write that throws leaves
    // the dialog open.
    zz::ado::WriteDataLink(path_, ConnectionString());
    accept();
}

void TDataLinkDialog::btnCancelClick() {
    reject();
}

// The opener answers true at once and leaves the dialog modeless.
void RegisterDataLinkOpener() {
    zz::shell::RegisterOpener("udl", [](const QString& path) {
        auto* dialog = new TDataLinkDialog(path);
        // Nothing else holds the pointer, so closing the dialog is what frees it.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        return true;
    });
}
