#pragma once

#include "shell/toolbox/TitleRecord.h"

#include <QMainWindow>

class QAction;
class QLabel;

namespace toolbox {

// The launcher's menu window: its menu starts the suite's tools, and two sibling programs
// when they are installed, by file name; its caption and the about box's texts come from the
// title file.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Reads the title file beside the program. A title file or key setting that cannot be used
    // ends the process with a message and a non-zero exit code.
    explicit TForm1(QWidget* parent = nullptr);

    TitleRecord TitleInfo;
    // Where the tools are looked for: the program's own folder, never the current one, so a
    // working folder cannot plant a program of the same name.
    QString ToolFolder;
    // The folder current when the launcher started; the tools start there, since they keep
    // their settings in their start folder.
    QString WorkFolder;

    QAction *N15, *N8, *N9, *N16, *N10, *N4, *N17, *N13, *N14, *N5, *N2, *N3;
    QLabel* Image1;

    // Starts the tool file in ToolFolder when it exists; does nothing otherwise.
    void LaunchTool(const QString& file);
    void N2Click();
    void N3Click();

private:
    void FormCreate();
    void BuildMenu();
};

extern TForm1* Form1;

} // namespace toolbox
