#pragma once

#include <QEvent>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

// How every program of the suite starts: the one-copy rule, the application object, the forms
// in their fixed order (the first is the main window), the event loop, and the last-chance
// exception box.
namespace zz::app {

struct ProgramSpec {
    // The main window's caption that the one-copy rule looks for; empty: the program skips it.
    QString caption;
    // Set as the application title when not empty.
    QString applicationTitle;
    // What an exception that is not the platform's shows: an empty exception box, or nothing.
    bool showForeignExceptions = true;
};

// Creates the program's forms. Every form lives until the process ends; the first one
// created is the main window, and closing it ends the program (closing any other form only
// hides it).
class Forms {
public:
    template <class T> T* Create(T*& instance) {
        instance = new T();
        Adopt(instance);
        return instance;
    }
    QWidget* MainWindow() const { return main_; }
    ~Forms();

private:
    void Adopt(QObject* form);
    std::vector<QObject*> forms_;
    QWidget* main_ = nullptr;
};

// Thrown while the forms are created by a program that cannot start, after it has told the
// user why: Run returns code instead of the usual 0.
struct ExitProgram {
    int code;
};

// Runs a program and returns its exit code (0 in every case, as the platform's entry point did,
// but for ExitProgram).
int Run(int& argc, char** argv, const ProgramSpec& spec, const std::function<void(Forms&)>& createForms);

// The one-copy rule on its own, for the runner and its tests: asks a running copy of this
// program (same caption, same user) to close its main window, then makes this process the one
// that later copies reach. Returns whether a running copy was asked. onCloseRequest runs on
// the event loop when a later copy asks this one to close.
// The rule goes through a local socket in the user's private runtime folder, and a close
// request is sent to, and obeyed from, a process of the same user only.
bool ClaimSingleCopy(const QString& caption, const std::function<void()>& onCloseRequest);

// The path of that socket for a caption.
QString SingleCopySocket(const QString& caption);

// The event that a later copy's close request sends the main window first (Run's
// onCloseRequest). A window in the middle of a run on the event loop's thread, which refuses to
// close under it, accepts the event, stops the run after its current step and then closes
// itself; a window that ignores it, as every window does by default, is closed at once.
QEvent::Type CloseRequestEvent();
void AskToClose(QWidget& window);

// Lets Qt's picture readers take every picture within the suite's pixel limit
// (PictureLimits.h), which then refuses larger ones before decoding; Qt's own allocation limit
// would otherwise stop near 33 megapixels. Run does it for every program.
void AllowPicturesUpToTheLimit();

// Makes Qt's own dialogs and buttons speak the interface's language (Qt's Chinese translation);
// Run does it for every program. Texts the suite sets itself are not touched.
void InstallQtTranslation();

} // namespace zz::app
