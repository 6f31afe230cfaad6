#pragma once

#include <QString>
#include <functional>
#include <vector>

// The shell verbs "open" and "explore". An executable file is started directly (program and
// working folder, never a shell command line); other files and folders go to the desktop.
namespace zz::shell {

class Shell {
public:
    virtual ~Shell() = default;
    // file: a path, or an http or https address for the browser. Returns false when nothing
    // could be started or opened.
    virtual bool Open(const QString& file, const QString& workingFolder) = 0;
    virtual bool Explore(const QString& folder) = 0;
};

Shell& shell();
// Installs s (not owned) as the current shell; nullptr restores the desktop one.
void SetShell(Shell* s);

// Files whose "open" the suite serves itself (".udl" opens the data link dialog). handler
// gets the file's path and returns whether it opened it.
void RegisterOpener(const QString& suffix, std::function<bool(const QString&)> handler);

// For tests: records every verb and starts nothing.
class RecordingShell final : public Shell {
public:
    struct Call {
        QString verb;
        QString file;
        QString folder;
    };
    std::vector<Call> calls;
    bool result = true;

    bool Open(const QString& file, const QString& workingFolder) override {
        calls.push_back({QStringLiteral("open"), file, workingFolder});
        return result;
    }
    bool Explore(const QString& folder) override {
        calls.push_back({QStringLiteral("explore"), folder, QString()});
        return result;
    }
};

} // namespace zz::shell
