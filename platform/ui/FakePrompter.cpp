/*
 * Implements the scripted prompter. Each call is first appended to calls and then answered from
 * the front of its queue: results, paths, filters or modals. Once a queue is empty, the call falls
 * back to a fixed default. Reset empties the record and every queue, so a test can script a fresh
 * sequence.
 */
#include "platform/ui/FakePrompter.h"

#include <QDialog>

namespace zz::ui {

void FakePrompter::Reset() {
    calls.clear();
    results.clear();
    paths.clear();
    filters.clear();
    modals.clear();
}

QStringList FakePrompter::Texts() const {
    QStringList texts;
    for (const Call& c : calls)
        if (c.kind == Kind::Message || c.kind == Kind::Exception)
            texts << c.message.text;
    return texts;
}

std::vector<FakePrompter::Call> FakePrompter::Messages() const {
    std::vector<Call> out;
    for (const Call& c : calls)
        if (c.kind == Kind::Message)
            out.push_back(c);
    return out;
}

int FakePrompter::Show(const Message& message) {
    calls.push_back({Kind::Message, message, {}, {}});
    if (!results.empty()) {
        const int r = results.front();
        results.pop_front();
        return r;
    }
    // Fallbacks come in order: a queued result, then the message's defaultResult, then 1 for the
    // skinned dialog, then Yes or OK. For example, AskYesNo with IdNo answers IdNo when nothing is
    // queued.
    if (message.defaultResult != 0)
        return message.defaultResult;
    if (message.skinned)
        return 1;
    return message.buttons == Buttons::YesNo || message.buttons == Buttons::YesNoCancel ? IdYes : IdOk;
}

QString FakePrompter::NextPath(Kind kind, const FileRequest& request) {
    // The call is recorded even when no path is queued, so a cancelled choice still shows in
    // calls.
    calls.push_back({kind, {}, request, {}});
    if (paths.empty())
        return QString();
    QString p = paths.front();
    paths.pop_front();
    return p;
}

QString FakePrompter::OpenFile(const FileRequest& request) {
    return NextPath(Kind::OpenFile, request);
}
QString FakePrompter::SaveFile(const FileRequest& request, int* chosenFilter) {
    // The filter queue is consumed on its own, apart from the path queue. With nothing queued, the
    // request's own filterIndex is reported.
    int filter = request.filterIndex;
    if (!filters.empty()) {
        filter = filters.front();
        filters.pop_front();
    }
    if (chosenFilter != nullptr)
        *chosenFilter = filter;
    return NextPath(Kind::SaveFile, request);
}
QString FakePrompter::ChooseFolder(const FileRequest& request) {
    return NextPath(Kind::ChooseFolder, request);
}

int FakePrompter::ShowModal(QDialog& dialog) {
    calls.push_back({Kind::Modal, {}, {}, dialog.windowTitle()});
    // The dialog is never executed here, and an unscripted showing reads as rejected.
    if (modals.empty())
        return QDialog::Rejected;
    // The script is moved out before it runs, so a script that queues another modal does not
    // disturb the front of the queue.
    auto script = std::move(modals.front());
    modals.pop_front();
    return script(dialog);
}

void FakePrompter::ShowException(const QString& caption, const QString& text) {
    Message m;
    m.caption = caption;
    m.text = text;
    // Exceptions are only recorded, never answered, and they appear in Texts next to the messages.
    calls.push_back({Kind::Exception, m, {}, {}});
}

} // namespace zz::ui
