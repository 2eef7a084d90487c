/*
 * Turns key events from two sources, the application's event filter and the HotkeyGrab signals,
 * into one push-to-talk cycle. Both end in handle(), which asks DictationHotkey::decide what to do
 * given `holding`: begin() remembers the focused field and starts Dictation, a stop ends the
 * recording, and the text comes back through finish(). follow() runs at construction, when the
 * recogniser setting changes and from the retry timer, and keeps the grab and the reported reach
 * in step with whether dictation is available.
 */
#include "PushToTalk.h"
#include "status/views/DictationHUD.h"
#include "ui/Dictation.h"
#include "sessions/DictationDelivery.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace {
PushToTalk* current = nullptr;

// The focused widget of Nubrik's active window when it is a text input that can take the text;
// none while another program has the focus.
QWidget* editableFocus()
{
    if (!QApplication::activeWindow())
        return nullptr;
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        return line->isReadOnly() ? nullptr : line;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        return plain->isReadOnly() ? nullptr : plain;
    if (auto* rich = qobject_cast<QTextEdit*>(focus))
        return rich->isReadOnly() ? nullptr : rich;
    return nullptr;
}

// Inserts at the cursor (replacing a selection); the blank rule looks at the whole content.
bool insertInto(QWidget* target, const QString& text)
{
    // The field may have been deleted, hidden, disabled or made read-only since the key went down,
    // so everything is checked again here; false sends the text to the clipboard.
    if (!target || !target->isVisible() || !target->isEnabled())
        return false;
    if (auto* line = qobject_cast<QLineEdit*>(target); line && !line->isReadOnly()) {
        line->activateWindow();
        line->setFocus();
        line->insert(DictationHotkey::insertion(line->text(), text));
        return true;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(target); plain && !plain->isReadOnly()) {
        plain->activateWindow();
        plain->setFocus();
        plain->textCursor().insertText(DictationHotkey::insertion(plain->toPlainText(), text));
        return true;
    }
    if (auto* rich = qobject_cast<QTextEdit*>(target); rich && !rich->isReadOnly()) {
        rich->activateWindow();
        rich->setFocus();
        rich->textCursor().insertText(DictationHotkey::insertion(rich->toPlainText(), text));
        return true;
    }
    return false;
}
}

PushToTalk& PushToTalk::install()
{
    // Further calls return the same object, so the filter is installed once. After its destruction
    // `current` is null again and the next call makes a new one.
    if (!current) {
        current = new PushToTalk;
        qApp->installEventFilter(current);
    }
    return *current;
}

PushToTalk* PushToTalk::instance()
{
    return current;
}

PushToTalk::PushToTalk()
{
    // The grab's signals are put into the same KeyEvent form as window events; the Qt modifiers
    // are passed as none, so what was held is carried by the native state alone.
    connect(&grab, &HotkeyGrab::spacePressed, this, [this](quint32 state, bool repeat) {
        handle({true, Qt::Key_Space, Qt::NoModifier, state, repeat});
    });
    connect(&grab, &HotkeyGrab::spaceReleased, this, [this](quint32 state) {
        handle({false, Qt::Key_Space, Qt::NoModifier, state, false});
    });
    // The signal does not say which key went up, so the release is passed on as one of Alt.
    connect(&grab, &HotkeyGrab::modifierReleased, this,
            [this] { handle({false, Qt::Key_Alt, Qt::NoModifier, 0, false}); });
    connect(&Defaults::shared(), &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(Dictation::kRecognizerKey.name))
            follow();
    });
    retryTaken.setInterval(kRetryTakenMs);
    connect(&retryTaken, &QTimer::timeout, this, &PushToTalk::follow);
    follow();
}

PushToTalk::~PushToTalk()
{
    if (current == this)
        current = nullptr;
}

// The key exists only with a recogniser; the grab follows the setting. The retry runs only
// while another program holds the key, so a free or absent key costs nothing.
void PushToTalk::follow()
{
    if (!Dictation::shared().isAvailable()) {
        retryTaken.stop();
        grab.release();
        DictationHotkey::setReach(DictationHotkey::Reach::none);
        return;
    }
    // A grab already held is left alone; the retry timer was stopped when it succeeded.
    if (grab.isGrabbed())
        return;
    const HotkeyGrab::Result result = grab.grab();
    switch (result) {
    case HotkeyGrab::Result::grabbed: DictationHotkey::setReach(DictationHotkey::Reach::grabbed); break;
    case HotkeyGrab::Result::taken: DictationHotkey::setReach(DictationHotkey::Reach::taken); break;
    case HotkeyGrab::Result::notX11: DictationHotkey::setReach(DictationHotkey::Reach::notX11); break;
    }
    if (result == HotkeyGrab::Result::taken)
        retryTaken.start();
    else
        retryTaken.stop();
}

// Key events reach a window first and then its focus widget; the window's turn decides.
bool PushToTalk::eventFilter(QObject* watched, QEvent* event)
{
    // isWindowType() is true for a QWindow but not for a widget, so the later delivery of the same
    // key to the focus widget passes by and is not counted as a second press.
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || !watched->isWindowType())
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return handle({event->type() == QEvent::KeyPress, key->key(), key->modifiers(), key->nativeModifiers(), key->isAutoRepeat()});
}

bool PushToTalk::handle(const DictationHotkey::KeyEvent& event)
{
    // A cycle already begun is followed to its end even if the recogniser goes away meanwhile;
    // otherwise the release would be ignored and `holding` would stay true.
    if (!holding && !Dictation::shared().isAvailable())
        return false;
    const DictationHotkey::Decision decision = DictationHotkey::decide(event, holding);
    if (decision.begin)
        begin();
    if (decision.stop) {
        holding = false;
        Dictation::shared().stop();
    }
    return decision.swallow;
}

void PushToTalk::begin()
{
    holding = true;
    // Read before the overlay appears, so that showing it cannot change which field gets the text.
    // The QPointer turns null if the field is deleted while the user speaks.
    const QPointer<QWidget> target = editableFocus();
    showOverlay();
    Dictation& dictation = Dictation::shared();
    dictation.start(QString(), false, {}, [this, target](const QString& text) { finish(text, target); });
    if (dictation.recording())
        return;
    // Recording may begin a moment after start() returns, so the overlay gets 500 ms before it is
    // hidden. The second look at recording() spares a late but successful start.
    QTimer::singleShot(kHideUnstartedMs, this, [this] {
        if (!Dictation::shared().recording() && hud)
            hud->hide();
    });
}

void PushToTalk::finish(const QString& text, const QPointer<QWidget>& target)
{
    if (hud)
        hud->hide();
    const QString spoken = text.trimmed();
    // A recording without words only hides the overlay; the field and the clipboard keep their
    // content.
    if (spoken.isEmpty())
        return;
    if (!insertInto(target, spoken))
        DictationDelivery::toClipboard(spoken, DictationDelivery::kNoFieldBody);
}

void PushToTalk::showOverlay()
{
    // Made on the first dictation, then kept and shown again for later ones.
    if (!hud)
        hud = std::make_unique<DictationHUD>();
    hud->present();
}
