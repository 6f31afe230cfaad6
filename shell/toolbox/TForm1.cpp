/*
 * Builds the launcher window. The constructor loads the title record first and ends the program if
 * it cannot; it then adds the background picture and builds the menu from a fixed table.
 * FormCreate records ToolFolder and WorkFolder, which every tool entry later uses to start its
 * file through the shared shell. The system menu opens the about box with the title record, or
 * closes the window.
 */
#include "shell/toolbox/TForm1.h"

#include "platform/app/Program.h"
#include "platform/fs/Folders.h"
#include "platform/shell/Shell.h"
#include "platform/text/Exception.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"
#include "shell/toolbox/TForm2.h"
#include "shell/toolbox/TitleFile.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace toolbox {

TForm1* Form1 = nullptr;

namespace {

const QString kDesignCaption = QStringLiteral("证照批量处理工具");

// Runs in the member initialiser, before any widget exists. A read failure is written to stderr,
// shown in a box and turned into ExitProgram, so no window is built.
TitleRecord LoadTitleOrExit() {
    try {
        return LoadTitle(zz::fs::ProgramDir());
    } catch (const zz::Exception& e) {
        // Without its titles the launcher has nothing to show; say why instead of vanishing.
        std::fprintf(stderr, "toolbox: %s\n", e.message().toLocal8Bit().constData());
        zz::ui::MessageBox(e.message(), kDesignCaption, zz::ui::Buttons::Ok, zz::ui::Icon::Error);
        throw zz::app::ExitProgram{EXIT_FAILURE};
    }
}

// Drops one trailing slash, so /opt/zz/ becomes /opt/zz and LaunchTool can add its own slash.
QString WithoutSlash(const QString& folder) {
    return folder.endsWith(u'/') ? folder.chopped(1) : folder;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), TitleInfo(LoadTitleOrExit()) {
    setObjectName("Form1");
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap(zz::fs::ProgramDir() + "toolbox_back.png"));
    setCentralWidget(Image1);
    resize(800, 600);
    BuildMenu();
    // The skinned frame's caption is the window's title bar.
    setWindowTitle(FieldText(TitleInfo.MainCaption));
    FormCreate();
}

void TForm1::BuildMenu() {
    // Each row names its menu, the member that receives the action, the object name, the caption
    // and the tool file to start.
    struct Item {
        const char* menu;
        QAction* TForm1::*action;
        const char* name;
        const char* caption;
        const char* file; // nullptr: not a tool
    };
    static constexpr Item items[] = {
        {"图像处理", &TForm1::N15, "N15", "尺寸调整", "picresize"},
        {"图像处理", &TForm1::N8, "N8", "图像旋转", "picrotate"},
        {"图像处理", &TForm1::N9, "N9", "格式转换", "picconvert"},
        {"图像处理", &TForm1::N16, "N16", "条码添加", "tagmaker"},
        {"图像处理", &TForm1::N10, "N10", "对比度调整", "piccontrast"},
        {"图像处理", &TForm1::N4, "N4", "相片冲印排版", "printsheet"},
        {"数据处理", &TForm1::N17, "N17", "图像提取", "picfetch"},
        {"数据处理", &TForm1::N13, "N13", "名称转换", "picrename"},
        {"数据处理", &TForm1::N14, "N14", "导入SQL库", "picload"},
        {"数据处理", &TForm1::N5, "N5", "文件名提取", "namegrab"},
        {"系统", &TForm1::N2, "N2", "关于系统", nullptr},
        {"系统", &TForm1::N3, "N3", "退出", nullptr},
    };
    QMenu* menu = nullptr;
    for (const Item& item : items) {
        // Rows of the same menu must be adjacent. A new menu is added whenever the title changes,
        // so a row that returns to an earlier menu would create a second menu of that name.
        if (menu == nullptr || menu->title() != QString::fromUtf8(item.menu))
            menu = menuBar()->addMenu(QString::fromUtf8(item.menu));
        QAction* action = menu->addAction(QString::fromUtf8(item.caption));
        action->setObjectName(item.name);
        // Stores the action in the member the row names, so N2 and N3 already exist when they are
        // connected below.
        this->*item.action = action;
        // Rows without a file get no launch handler; the two system actions are connected after
        // the loop.
        if (item.file != nullptr)
            zz::ui::On(action, &QAction::triggered, this,
                       [this, file = QString::fromUtf8(item.file)](bool) { LaunchTool(file); });
    }
    zz::ui::On(N2, &QAction::triggered, this, [this](bool) { N2Click(); });
    zz::ui::On(N3, &QAction::triggered, this, [this](bool) { N3Click(); });
}

void TForm1::FormCreate() {
    // ProgramDir ends with a slash, which is stripped so that LaunchTool joins paths as
    // ToolFolder/file.
    ToolFolder = WithoutSlash(zz::fs::ProgramDir());
    WorkFolder = zz::fs::StartDir();
    setWindowState(Qt::WindowMaximized);
}

void TForm1::LaunchTool(const QString& file) {
    const QString path = ToolFolder + u'/' + file;
    // A missing tool, or a path that is not a regular file, is ignored without a message.
    if (QFileInfo(path).isFile())
        zz::shell::shell().Open(path, WorkFolder);
}

void TForm1::N2Click() {
    // Form2 is dereferenced here, so it must already have been created.
    std::memcpy(&Form2->TitleInfo, &TitleInfo, sizeof TitleInfo);
    zz::ui::prompter().ShowModal(*Form2);
}

void TForm1::N3Click() {
    close();
}

} // namespace toolbox
