#pragma once
#include <QString>
#include <functional>

// The system clipboard as core code sees it. Its calls are upcalls: the shell fills them at start
// with the desktop's clipboard, tests with recorders. Main thread only.
class Clipboard {
public:
    struct Upcalls {
        // Replaces whatever the clipboard holds with `text` as plain text. Empty: there is no
        // clipboard, shared() is null.
        std::function<void(const QString& text)> setText;
        // The text selected anywhere on the desktop (X11's primary selection). Empty: no
        // selection, selection() reads as empty.
        std::function<QString()> selection;
    };
    static Upcalls& upcalls();

    // The clipboard; nullptr while its `setText` upcall is empty.
    static Clipboard* shared();

    void setText(const QString& text) const;
    // Empty where the platform has no such selection.
    QString selection() const;

private:
    Clipboard() = default;
};
