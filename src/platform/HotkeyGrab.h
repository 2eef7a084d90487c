#pragma once
#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>
#include <QTimer>

// Ctrl+Alt+Space for the whole X11 desktop: a passive grab of Space with Control and Alt (with
// and without Num Lock) on the root window, whose key events arrive here through Qt's native event filter
// instead of going to the focused program. The X server's auto-repeat sends release and press
// pairs with one timestamp; such a pair counts as a repeat, so only the real release is
// reported. Main thread only.
class HotkeyGrab : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    enum class Result { grabbed, taken, notX11 };
    static constexpr int kRepeatPairMs = 40;

    explicit HotkeyGrab(QObject* parent = nullptr);
    ~HotkeyGrab() override;

    // Grabs the key on the application's X server; `taken` when the server refuses (another
    // program holds the combination), `notX11` without an X11 connection. A second call keeps
    // the first grab.
    Result grab();
    // Gives the key back.
    void release();
    bool isGrabbed() const { return grabbed; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    // Space went down with the X11 modifier state `state`; `repeat` for the server's repeats.
    void spacePressed(quint32 state, bool repeat);
    void spaceReleased(quint32 state);
    // A Control or Alt key went up while the grab held the keyboard.
    void modifierReleased();

private:
    void deliverRelease();

    QList<quint8> spaceCodes;
    QList<quint8> modifierCodes;
    QTimer pendingRelease;
    quint32 pendingTime = 0;
    quint32 pendingState = 0;
    bool down = false;
    bool grabbed = false;
};
