/*
 * Builds the installer window and handles its two buttons. The constructor lays out fixed widgets,
 * reads tools/driverlist.ini into inimemo and config.ini into Memo2, then fills the driver combo
 * with one item per inimemo line, so item i stands for inimemo[i]. suiButton1 starts the setup
 * programs that config.ini lists; suiButton2 installs the Sybase driver in process or starts the
 * installer of the chosen driver line. Each program to start passes through ProgramPath, and
 * StartProgram refuses any path that ProgramPath rejected.
 */
#include "shell/drvsetup/TForm1.h"

#include "platform/fs/Folders.h"
#include "platform/shell/Shell.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Prompter.h"
#include "shell/drvsetup/ListFiles.h"
#include "shell/drvsetup/SybaseDriver.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <functional>

namespace drvsetup {

// Handed to forms.Create in main.
TForm1* Form1 = nullptr;

namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 380;

// Spans the full window width, so centred text is centred on the window.
QLabel* CentredLabel(QWidget* parent, const char* name, int top, int height) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setGeometry(0, top, kWidth, height);
    return label;
}

// Indexes are 0-based, so the message names a missing line by that index; ReadStep catches the
// exception.
const QString& Line(const QStringList& lines, int index) {
    if (index >= lines.size())
        throw zz::Exception(QStringLiteral("config.ini 没有第 %1 行。").arg(index));
    return lines[index];
}

// Each list file is read on its own, so a failure of one keeps what the other gave.
bool ReadStep(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const zz::Exception&) {
        return false;
    }
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName("Form1");
    setFixedSize(kWidth, kHeight);
    setWindowTitle(QStringLiteral("Form1"));

    // Created first, so the widgets created after it are drawn above the background.
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setScaledContents(true);
    Image1->setGeometry(0, 0, kWidth, kHeight);

    Label1 = CentredLabel(this, "Label1", 40, 44);
    QFont large = Label1->font();
    large.setPixelSize(28);
    large.setBold(true);
    Label1->setFont(large);
    Label1->setText(QStringLiteral("Label1"));
    Label3 = CentredLabel(this, "Label3", 92, 28);
    QFont subtitle = Label3->font();
    subtitle.setPixelSize(16);
    Label3->setFont(subtitle);
    Label2 = CentredLabel(this, "Label2", 300, 40);
    Label2->setWordWrap(true);
    Label2->setStyleSheet(QStringLiteral("color: red"));
    Label2->setText(QStringLiteral(" "));

    suiButton1 = new QPushButton(QStringLiteral("suiButton1"), this);
    suiButton1->setObjectName("suiButton1");
    suiButton1->setGeometry(180, 150, 200, 36);
    cbDriver = new QComboBox(this);
    cbDriver->setObjectName("cbDriver");
    cbDriver->setEditable(true);
    // Typed text never becomes an item, which keeps item indexes in step with inimemo.
    cbDriver->setInsertPolicy(QComboBox::NoInsert);
    cbDriver->setGeometry(130, 226, 200, 30);
    suiButton2 = new QPushButton(QStringLiteral("安装"), this);
    suiButton2->setObjectName("suiButton2");
    suiButton2->setGeometry(340, 226, 90, 30);
    zz::ui::OnClick(suiButton1, this, [this] { suiButton1Click(); });
    zz::ui::OnClick(suiButton2, this, [this] { suiButton2Click(); });

    // There may be no primary screen; the window then stays where it was placed.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    ExeDir = zz::fs::ProgramDir();
    CurrentFolder = zz::fs::StartDir();
    Image1->setPixmap(QPixmap(ExeDir + QStringLiteral("drvsetup_back.png")));
    // Both reads always run, and one message covers a failure of either.
    const bool driversRead = ReadStep([this] { ReadDriverList(); });
    const bool configRead = ReadStep([this] { ReadConfig(); });
    if (!driversRead || !configRead)
        zz::ui::MessageBox(QStringLiteral("读取INI文件失败!"), QStringLiteral("File Error"),
                           zz::ui::Buttons::OkCancel);
    // Blank driver lines were already dropped, so each item matches its inimemo line by index.
    for (const QString& line : inimemo)
        cbDriver->addItem(DriverItem(line));
    cbDriver->setCurrentIndex(-1);
    // With no item chosen, the placeholder is shown; suiButton2Click does nothing for it.
    cbDriver->setEditText(kDriverPlaceholder);
}

void TForm1::ReadDriverList() {
    // If the file cannot be read, the exception leaves inimemo unchanged.
    for (const QString& line : ReadTextLines(ExeDir + QStringLiteral("tools/driverlist.ini")))
        if (!zz::text::Trim(line).isEmpty())
            inimemo << line;
}

void TForm1::ReadConfig() {
    // Memo2 is set before the checks below, so a short file still stays available to suiButton1.
    Memo2 = ReadTextLines(ExeDir + QStringLiteral("config.ini"));
    // The title, heading and subtitle come from the second, fourth and sixth lines.
    setWindowTitle(Line(Memo2, 1));
    Label1->setText(Line(Memo2, 3));
    Label3->setText(Line(Memo2, 5));
    suiButton1->setText(Line(Memo2, kFirstSetupLine));
    // The marker must fill its whole line exactly; the note is the line after it.
    const qsizetype marker = Memo2.indexOf(kNoteMarker);
    if (marker >= 0)
        Label2->setText(zz::text::Trim(Line(Memo2, static_cast<int>(marker) + 1)));
}

// An empty path means ProgramPath refused the line; the line is shown in the warning.
void TForm1::StartProgram(const QString& path, const QString& line) {
    if (path.isEmpty()) {
        // Only programs of the installation itself are started.
        zz::ui::MessageBox(QStringLiteral("拒绝启动安装文件夹之外的程序：%1").arg(line),
                           QStringLiteral("File Error"), zz::ui::Buttons::Ok, zz::ui::Icon::Warning);
        return;
    }
    if (!zz::shell::shell().Open(path, CurrentFolder))
        zz::ui::MessageBox(QStringLiteral("无法启动程序：%1").arg(path), QStringLiteral("File Error"),
                           zz::ui::Buttons::Ok, zz::ui::Icon::Warning);
}

void TForm1::suiButton1Click() {
    // Each line is handled on its own, so a refused line shows a warning and the lines after it
    // still start.
    for (const QString& line : SetupProgramLines(Memo2))
        StartProgram(ProgramPath(ExeDir, line), line);
}

// The item that the shown text belongs to; a typed text that is none of the items has none.
int TForm1::ChosenDriver() const {
    const QString text = cbDriver->currentText();
    const int current = cbDriver->currentIndex();
    // If item 2 was chosen and then the text was edited, the texts differ and a search by text
    // decides.
    if (current >= 0 && cbDriver->itemText(current) == text)
        return current;
    // -1 when the typed text matches no item.
    return cbDriver->findText(text, Qt::MatchExactly);
}

void TForm1::suiButton2Click() {
    const QString text = cbDriver->currentText();
    if (text == kDriverPlaceholder)
        return;
    // Compared by text, so typing the Sybase item's text also installs it.
    if (text == kSybaseItem) {
        const QString failure = InstallSybaseDriver(ExeDir, zz::fs::SystemDir());
        if (failure.isEmpty())
            zz::ui::MessageBox(QStringLiteral("成功安装SYBASE驱动程序!"), QStringLiteral("File Successed"),
                               zz::ui::Buttons::Ok, zz::ui::Icon::Information);
        else
            zz::ui::MessageBox(QStringLiteral("安装SYBASE驱动程序失败：%1").arg(failure),
                               QStringLiteral("File Error"), zz::ui::Buttons::Ok, zz::ui::Icon::Warning);
        return;
    }
    const int index = ChosenDriver();
    // Rejects -1, meaning no item matches.
    if (index < 0 || index >= inimemo.size())
        return;
    const QString& line = inimemo[index];
    const QString tools = ExeDir + QStringLiteral("tools/");
    const QString installer = ProgramPath(tools, line);
    if (!installer.isEmpty())
        CurrentFolder = zz::fs::WithSlash(ProgramPath(tools, DriverDirOf(line, 2)));
    // Also called with an empty path, so a refused line gets its warning.
    StartProgram(installer, line);
}

} // namespace drvsetup
