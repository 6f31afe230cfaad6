#pragma once

#include <QString>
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

} // namespace zz
