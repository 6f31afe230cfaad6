// The data-link and settings-file operations of the data module.
#include "framework/DataModule.h"
#include "framework/SettingsHolder.h"

#include "platform/datalink/DataLinkDialog.h"
#include "platform/fs/Files.h"
#include "platform/fs/Folders.h"
#include "platform/shell/Shell.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"
#include "platform/text/TextFile.h"
#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace framework {
namespace {

// Link files can hold a password: every copy is private to the user.
bool CopyLink(const QString& from, const QString& to) {
    QByteArray bytes;
    return zz::fs::ReadWholeFile(from, bytes) && zz::fs::WriteFileAtomic(to, bytes, 0600);
}

QWidget* FindDataLinkWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QString::fromUtf8(TDataLinkDialog::Caption))
            return w;
    return nullptr;
}

} // namespace

void TDM::OpenDataLink() {
    // Made and read in the start folder, so a tool started from any folder finds its link.
    const QString working = StartFile(Files.linkWorking);
    if (!CopyLink(zz::fs::ProgramDir() + Files.linkTemplate, working))
        throw zz::Exception(QStringLiteral("无法复制数据链接文件 %1").arg(Files.linkTemplate));
    zz::shell::shell().Open(working, QString());
}

void TDM::DockDataLinkWindow(QWidget* parent) {
    auto* dialog = dynamic_cast<TDataLinkDialog*>(FindDataLinkWindow());
    if (dialog != nullptr && parent != nullptr)
        dialog->Dock(parent);
}

bool TDM::DataLinkWindowOpen() const {
    return FindDataLinkWindow() != nullptr;
}

bool TDM::DataLinkSaved() const {
    // As the design: a file that cannot be opened counts as saved. Only looked at, never opened,
    // so that a FIFO in its place cannot block the tool.
    const QFileInfo working(StartFile(Files.linkWorking));
    if (!working.isFile() || !working.isReadable())
        return true;
    return working.size() != 0;
}

void TDM::ConnectDataLink() {
    ADOConnection3->Close();
    if (!CopyLink(StartFile(Files.linkWorking), ConnectionCopyPath()))
        throw zz::Exception(QStringLiteral("无法复制数据链接文件 %1").arg(Files.linkWorking));
    ADOConnection3->Open();
    BindTo(ADOConnection3);
}

bool TDM::SaveDataSettings(const QString& kind, const QString& table) {
    if (!ADOQuery1->Active()) {
        Warn(QStringLiteral("请连接需要的数据表!"));
        return false;
    }
    // A start folder that takes no files (read-only, gone) is told, not passed over in silence.
    const auto notSaved = [this](const QString& why) {
        Warn(QStringLiteral("数据设置没有保存：") + why);
        return false;
    };
    TMemoLines& lines = settingsHolder->inimemo;
    lines.Clear();
    if (ADOQuery1->Connection() == ADOConnection1) {
        lines.Add(QStringLiteral("file"));
        lines.Add(ADOConnection1->ConnectionString());
        lines.Add(kind);
    } else if (ADOQuery1->Connection() == ADOConnection3) {
        lines.Add(QStringLiteral("udllink"));
        lines.Add(QStringLiteral(" "));
        lines.Add(QStringLiteral(" "));
        if (!CopyLink(StartFile(Files.linkWorking), StartFile(Files.linkSaved)))
            return notSaved(QStringLiteral("无法把数据链接复制为“%1”").arg(StartFile(Files.linkSaved)));
    }
    lines.Add(table);
    if (!zz::fs::WriteFileAtomic(StartFile(Files.settingsFile), zz::text::EncodeGb18030(lines.Text())))
        return notSaved(QStringLiteral("无法写入文件“%1”").arg(StartFile(Files.settingsFile)));
    return true;
}

bool TDM::LoadDataSettings() {
    TMemoLines& lines = settingsHolder->inimemo;
    const QString path = StartFile(Files.settingsFile);
    lines.Clear();
    if (QFile::exists(path)) {
        try {
            lines.SetText(zz::text::ReadTextFile(path, QStringLiteral("数据设置文件")));
        } catch (const zz::Exception&) {
            zz::ui::MessageBox(QStringLiteral("读取INI文件失败!"), QStringLiteral("File Error"),
                               zz::ui::Buttons::OkCancel);
        }
    }
    try {
        if (lines.Line(0) == QLatin1String("file")) {
            ADOConnection1->Close();
            ADOConnection1->SetConnectionString(lines.Line(1));
            ADOConnection1->Open();
            BindTo(ADOConnection1);
            return true;
        }
        if (lines.Line(0) == QLatin1String("udllink")) {
            ADOConnection3->Close();
            if (!CopyLink(StartFile(Files.linkSaved), ConnectionCopyPath()))
                return false;
            ADOConnection3->Open();
            BindTo(ADOConnection3);
            return true;
        }
    } catch (const zz::Exception&) {
    }
    return false;
}

} // namespace framework
