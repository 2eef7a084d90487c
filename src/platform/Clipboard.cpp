#include "Clipboard.h"

Clipboard::Links& Clipboard::links()
{
    static Links wired;
    return wired;
}

Clipboard* Clipboard::shared()
{
    static Clipboard clipboard;
    return links().setText ? &clipboard : nullptr;
}

void Clipboard::setText(const QString& text) const
{
    links().setText(text);
}

QString Clipboard::selection() const
{
    const auto& read = links().selection;
    return read ? read() : QString();
}
