#pragma once
#include <QString>
#include <memory>

// The system clipboard as core code sees it. The app installs the real one; tests install a
// recorder. Main thread only.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Replaces whatever the clipboard holds with `text` as plain text.
    virtual void setText(const QString& text) = 0;
    // The text selected anywhere on the desktop (X11's primary selection); empty where the
    // platform has no such selection.
    virtual QString selection() const { return {}; }

    // The installed clipboard; nullptr until one is installed.
    static Clipboard* shared();
    // Replaces the installed clipboard (nullptr removes it).
    static void install(std::unique_ptr<Clipboard> clipboard);
};
