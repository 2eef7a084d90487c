#pragma once
#include "ui/DictationHotkey.h"
#include "platform/HotkeyGrab.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

class DictationHUD;
class QWidget;

// Ctrl+Alt+Space push-to-talk: while the keys are held the app listens and shows its overlay; on
// release the text goes into the text field that had the focus, else onto the clipboard.
// Keys come from an application-wide event filter on Nubrik's own windows and, on X11 with a
// recogniser set, from a grab that also works while another program is focused; a key another
// program holds is tried again until it is free. Installed
// once at launch; main thread only.
class PushToTalk : public QObject {
    Q_OBJECT
public:
    static constexpr int kHideUnstartedMs = 500;
    // While another program holds the key, the grab is tried again this often.
    static constexpr int kRetryTakenMs = 3000;

    static PushToTalk& install();
    static PushToTalk* instance();
    ~PushToTalk() override;

    bool isHolding() const { return holding; }
    DictationHUD* overlay() const { return hud.get(); }

    // One key event from either source; true when it must not reach the app.
    bool handle(const DictationHotkey::KeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PushToTalk();
    void follow();
    void begin();
    void finish(const QString& text, const QPointer<QWidget>& target);
    void showOverlay();

    HotkeyGrab grab;
    QTimer retryTaken;
    std::unique_ptr<DictationHUD> hud;
    bool holding = false;
};
