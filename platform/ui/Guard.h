#pragma once

#include <QObject>
#include <functional>
#include <type_traits>
#include <utility>

// Every event handler runs inside Guard: what it throws is shown in the standard exception
// box (caption: the application title) and the event loop goes on. No exception ever
// crosses Qt's frames.
namespace zz::ui {

void Guard(const std::function<void()>& handler);

// connect() with the handler run inside Guard.
template <class Sender, class Signal, class Handler>
QMetaObject::Connection On(Sender* sender, Signal signal, QObject* context, Handler handler) {
    return QObject::connect(sender, signal, context, [handler = std::move(handler)](auto&&... args) {
        Guard([&] {
            // A handler may ignore the signal's arguments (QTimer::timeout's private one too).
            if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>)
                handler(std::forward<decltype(args)>(args)...);
            else
                handler();
        });
    });
}

} // namespace zz::ui
