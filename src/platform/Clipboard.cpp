/*
 * Forwards each call to the function currently wired in, so replacing one takes effect at once.
 */
#include "Clipboard.h"

Clipboard::Upcalls& Clipboard::upcalls()
{
    static Upcalls wired;
    return wired;
}

Clipboard* Clipboard::shared()
{
    static Clipboard clipboard;
    return upcalls().setText ? &clipboard : nullptr;
}

void Clipboard::setText(const QString& text) const
{
    // Calling an empty function throws, so callers first check shared() for null.
    upcalls().setText(text);
}

QString Clipboard::selection() const
{
    const auto& read = upcalls().selection;
    return read ? read() : QString();
}
