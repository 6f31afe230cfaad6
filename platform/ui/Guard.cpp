/*
 * Runs a handler and turns what it throws into one exception box. A zz::Exception gives its
 * message, another std::exception gives what() read as UTF-8, and anything else gives an empty
 * text.
 */
#include "platform/ui/Guard.h"

#include "platform/text/Exception.h"
#include "platform/ui/Prompter.h"

#include <QCoreApplication>

namespace zz::ui {

void Guard(const std::function<void()>& handler) {
    const QString title = QCoreApplication::applicationName();
    try {
        handler();
    } catch (const Exception& e) {
        prompter().ShowException(title, e.message());
    } catch (const std::exception& e) {
        prompter().ShowException(title, QString::fromUtf8(e.what()));
    } catch (...) {
        prompter().ShowException(title, QString());
    }
}

} // namespace zz::ui
