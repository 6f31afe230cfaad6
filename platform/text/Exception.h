#pragma once

#include <QString>
#include <new>
#include <stdexcept>

namespace zz {

// The platform's exception class: what handlers raise for the user to read. The guard of
// every event handler and the program runner show its message in the standard exception box.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// What went wrong, in words for the user, for any standard exception a batch run catches for
// one file or record so that the rest goes on: the platform's message, or what the library
// said, with running out of memory said in Chinese.
inline QString ExceptionText(const std::exception& e) {
    if (const auto* own = dynamic_cast<const Exception*>(&e))
        return own->message();
    if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr)
        return QStringLiteral("内存不足");
    return QString::fromLocal8Bit(e.what());
}

} // namespace zz
