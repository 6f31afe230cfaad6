#pragma once

#include <QString>
#include <QStringList>

class QDialog;

// Every message box, common dialog and modal showing goes through the current Prompter, so
// tests can answer them from a script instead of opening real modal windows.
namespace zz::ui {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon { None, Information, Warning, Error, Question };

// Results of the plain message box, with the platform's values.
enum Result { IdOk = 1, IdCancel = 2, IdYes = 6, IdNo = 7 };

struct Message {
    QString text;
    QString caption;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    // The skinned message dialog: its buttons carry these captions and return 1, 2, ... in order.
    bool skinned = false;
    QStringList buttonCaptions;
    // The answer Enter gives and the button that has the focus (a Result of the plain box);
    // 0 leaves the choice to the platform.
    int defaultResult = 0;
};

struct FileRequest {
    QString caption;
    QString filter; // Qt filter syntax: "Access (*.mdb);;All (*)"
    QString folder;
    QString fileName;
    // The file-save choice: the filter shown first, 1-based in the order of filter.
    int filterIndex = 1;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // Returns the pressed button: a Result for a plain box, 1-based for the skinned dialog.
    virtual int Show(const Message& message) = 0;
    // Each returns the chosen path, or "" when the user cancelled.
    virtual QString OpenFile(const FileRequest& request) = 0;
    // chosenFilter, when given, receives the filter (1-based) the user left chosen.
    virtual QString SaveFile(const FileRequest& request, int* chosenFilter = nullptr) = 0;
    virtual QString ChooseFolder(const FileRequest& request) = 0;
    // Shows one of the suite's own dialogs modally and returns its result.
    virtual int ShowModal(QDialog& dialog) = 0;
    // The standard exception box: caption is the application title.
    virtual void ShowException(const QString& caption, const QString& text) = 0;
};

Prompter& prompter();
// Installs p (not owned) as the current prompter; nullptr restores the Qt one.
void SetPrompter(Prompter* p);

// The plain message box ("Application->MessageBox").
int MessageBox(const QString& text, const QString& caption, Buttons buttons = Buttons::Ok,
               Icon icon = Icon::None);
// A question with "是" and "否" whose default answer, given by Enter, is defaultAnswer: IdNo
// where yes costs the user's files. Returns IdYes or IdNo.
int AskYesNo(const QString& text, const QString& caption, Result defaultAnswer = IdNo);
// The platform's ShowMessage: the plain box with an OK button, captioned with the application
// title.
void ShowMessage(const QString& text);
// The skinned message dialog with its design-time caption and the given buttons.
int SkinnedDialog(const QString& caption, const QString& text, const QStringList& buttonCaptions,
                  Icon icon = Icon::Warning);

} // namespace zz::ui
