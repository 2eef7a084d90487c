#pragma once
#include <QPointer>
#include <QWindow>

// The keyboard lent to a window that normally never takes it (the notch panel): `lend`
// remembers which window had the input focus — one of ours, or under X11 any other program's —
// and activates the borrower; `giveBack` returns the focus there, but only while the borrower
// still holds it (when the user has clicked elsewhere meanwhile, that choice stands). Each call
// is at most a short X11 round trip. Main thread only.
class KeyboardLoan {
public:
    void lend(QWindow* borrower);
    void giveBack();
    bool isLent() const { return !borrower.isNull(); }

private:
    QPointer<QWindow> borrower;
    QPointer<QWindow> ownOwner;
    quint32 foreignOwner = 0;
};
