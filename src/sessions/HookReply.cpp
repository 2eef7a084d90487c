#include "HookReply.h"

void HookReply::operator()(const QString& body) const
{
    if (state && state->send)
        state->send(body);
}

void HookReply::whenGone(std::function<void()> gone) const
{
    if (!state)
        return;
    if (state->hungUp)
        return gone();
    state->gone = std::move(gone);
}

void HookReply::hangUp() const
{
    if (!state || state->hungUp)
        return;
    state->hungUp = true;
    // Taken out first: what it holds goes with the call.
    if (const auto gone = std::exchange(state->gone, {}))
        gone();
}
