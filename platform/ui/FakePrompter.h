#pragma once

#include "platform/ui/Prompter.h"

#include <deque>
#include <functional>
#include <vector>

namespace zz::ui {

// A scripted Prompter for tests: records every call and answers from queues. With an empty
// queue a message gets its default answer, or else its first button, a file or folder choice is cancelled,
// and a modal dialog is rejected without being shown.
class FakePrompter final : public Prompter {
public:
    enum class Kind { Message, OpenFile, SaveFile, ChooseFolder, Modal, Exception };
    struct Call {
        Kind kind;
        Message message;     // Message; Exception (caption, text)
        FileRequest request; // the file and folder choices
        QString dialogTitle; // Modal
    };

    std::vector<Call> calls;
    std::deque<int> results;
    std::deque<QString> paths;
    // The filter each file-save choice reports as chosen (1-based); with an empty queue, the
    // one the request shows first.
    std::deque<int> filters;
    // Each scripted modal showing gets the dialog (built, not shown) and returns its result.
    std::deque<std::function<int(QDialog&)>> modals;

    void Reset();
    // The texts of all message and exception calls, in order.
    QStringList Texts() const;
    std::vector<Call> Messages() const;

    int Show(const Message& message) override;
    QString OpenFile(const FileRequest& request) override;
    QString SaveFile(const FileRequest& request, int* chosenFilter = nullptr) override;
    QString ChooseFolder(const FileRequest& request) override;
    int ShowModal(QDialog& dialog) override;
    void ShowException(const QString& caption, const QString& text) override;

private:
    QString NextPath(Kind kind, const FileRequest& request);
};

} // namespace zz::ui
