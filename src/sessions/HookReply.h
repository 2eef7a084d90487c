#pragma once
#include <QString>
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>

// The answer to one hook request, handed to the handler with the request; copies share it.
// The server also tells it when the client hung up before its answer, so whoever holds the
// request can let it go at once rather than at its timeout.
class HookReply {
public:
    using Send = std::function<void(const QString& body)>;

    // Answers nowhere.
    HookReply() = default;
    // Every answer goes to `send`: the server's sends only the first.
    template <typename F>
        requires std::invocable<F&, const QString&> && (!std::same_as<std::remove_cvref_t<F>, HookReply>)
    HookReply(F send) : state(std::make_shared<State>(State{Send(std::move(send)), {}, false}))
    {
    }

    void operator()(const QString& body) const;

    // `gone` runs on the handler's thread when the client hangs up without its answer, at once
    // when it already has; the last one given counts. Called on the handler's thread.
    void whenGone(std::function<void()> gone) const;
    // Said by the server on the handler's thread: the client hung up before its answer.
    void hangUp() const;

private:
    struct State {
        Send send;
        std::function<void()> gone;
        bool hungUp = false;
    };
    std::shared_ptr<State> state;
};
