/*
 * Draws a button that starts and stops the app's shared dictation and sends the recognised text to
 * a session's terminal. The button holds no recording state: isMine() asks Dictation whether the
 * running dictation carries this button's id, and the click, label, size and painting follow from
 * the answer. Changes in Dictation or the session run refresh(), which derives enabled state,
 * tooltip, accessible name and geometry anew, while level changes only repaint.
 */
#include "TerminalDictationButton.h"
#include "ui/views/LevelBars.h"
#include "ui/Brand.h"
#include "ui/Dictation.h"
#include "sessions/DictationDelivery.h"
#include "ui/Symbols.h"
#include "agents/AgentSession.h"

#include <QPainter>
#include <QPainterPath>
#include <QUuid>

namespace {
constexpr qreal kSymbol = 12;
constexpr qreal kFullMeter = 11;
constexpr qreal kCompactMeter = 10;
constexpr qreal kSpacing = 4;
constexpr qreal kHorizontal = 10;
constexpr qreal kHeight = 24;

QString agentName(Agent agent)
{
    return agent == Agent::codex ? QStringLiteral("Codex") : QStringLiteral("Claude");
}
}

// The random id tells this button's dictation from one begun elsewhere, even by a second button
// for the same session.
TerminalDictationButton::TerminalDictationButton(AgentSession* session, bool compact, QWidget* parent)
    : QAbstractButton(parent), session(session), compact(compact), id(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    setObjectName(QStringLiteral("terminalDictation"));
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Qt repaints on enter and leave with this attribute; paintEvent() picks its fill from
    // underMouse() and would otherwise show a stale one.
    setAttribute(Qt::WA_Hover);
    setFont(Brand::font(compact ? 11 : 12, QFont::Medium));
    connect(this, &QAbstractButton::clicked, this, &TerminalDictationButton::toggle);
    connect(&Dictation::shared(), &Dictation::changed, this, &TerminalDictationButton::refresh);
    // The level changes the look of the bars but not the size, so a repaint is enough, and buttons
    // without the recording skip it.
    connect(&Dictation::shared(), &Dictation::levelChanged, this, [this] {
        if (isMine())
            update();
    });
    // Without a session there is nothing to observe; refresh() then leaves the button disabled.
    if (session)
        connect(session, &AgentSession::changed, this, &TerminalDictationButton::refresh);
    refresh();
}

bool TerminalDictationButton::isMine() const
{
    return Dictation::shared().isMine(id);
}

QString TerminalDictationButton::help(bool hasTty, const QString& agent)
{
    return hasTty ? QStringLiteral("Einsprechen und an ") + agent + QStringLiteral(" im Terminal schicken")
                  : QStringLiteral("Terminal dieser Sitzung unbekannt");
}

void TerminalDictationButton::refresh()
{
    // The QPointer turns null when the session is deleted, so each use checks it before reading
    // the tty.
    const bool hasTty = session && session->tty.has_value();
    const bool available = Dictation::shared().isAvailable();
    // Without a recogniser the click says where to set one.
    setEnabled(hasTty && session->state != SessionState::ended);
    // A missing recogniser takes precedence over an unknown terminal in the tooltip.
    if (!available)
        setToolTip(Dictation::kUnavailableHelp);
    else
        setToolTip(help(hasTty, session ? agentName(session->agent) : QString()));
    setAccessibleName(isMine() ? QStringLiteral("Stopp") : QStringLiteral("Diktat ins Terminal"));
    // Title and meter come and go with the recording, so the layout has to ask for sizeHint()
    // again.
    updateGeometry();
    update();
}

void TerminalDictationButton::toggle()
{
    Dictation& dictation = Dictation::shared();
    if (isMine()) {
        dictation.stop();
        return;
    }
    if (!session || !session->tty)
        return;
    // Copied by value because the text arrives later: the callback touches neither the button nor
    // the session, which may be gone by then.
    const QString tty = *session->tty;
    dictation.start(id, true, {}, [tty](const QString& text) {
        if (!text.trimmed().isEmpty())
            DictationDelivery::toTerminal(text, tty);
    });
}

QString TerminalDictationButton::title() const
{
    return isMine() ? QStringLiteral("Stopp") : QStringLiteral("Diktat ins Terminal");
}

QSize TerminalDictationButton::sizeHint() const
{
    const bool mine = isMine();
    if (compact) {
        // Idle, the compact form is 12 + 4 = 16 wide and 12 + 6 = 18 high; recording adds the gap
        // and the meter. The extra 4 is the 2 px margin on each side that paintEvent() starts
        // from.
        const qreal width = kSymbol + (mine ? kSpacing + LevelBars::width() : 0);
        return QSize(int(std::ceil(width)) + 4, int(kSymbol) + 6);
    }
    const qreal lead = mine ? LevelBars::width() : kSymbol;
    const int text = fontMetrics().horizontalAdvance(title());
    // Must match the offsets in paintEvent(): with an 80 px title the idle form is 2 * 10 + 12 + 6
    // + 80 = 118 wide.
    return QSize(int(std::ceil(2 * kHorizontal + lead + 6 + text)), int(kHeight));
}

void TerminalDictationButton::paintEvent(QPaintEvent*)
{
    const bool mine = isMine();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A button can be enabled and still look dimmed: without a recogniser it stays clickable.
    if (!isEnabled() || !Dictation::shared().isAvailable())
        painter.setOpacity(0.4);
    const qreal middle = height() / 2.0;
    if (compact) {
        const QString symbol = mine ? u"stop.fill"_symbol : u"mic.fill"_symbol;
        Symbols::icon(symbol, kSymbol, Brand::lime).paint(&painter, QRectF(2, middle - kSymbol / 2, kSymbol, kSymbol).toRect());
        if (mine)
            LevelBars::paint(painter, QRectF(2 + kSymbol + kSpacing, middle - kCompactMeter / 2, LevelBars::width(), kCompactMeter),
                             Dictation::shared().level(), true, Brand::lime);
        return;
    }
    // The half-pixel inset puts the 1 px outline on whole pixels and keeps it inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 7, 7);
    painter.fillPath(shape, underMouse() && isEnabled() ? Brand::border : Brand::card);
    painter.strokePath(shape, QPen(Brand::border, 1));
    qreal x = kHorizontal;
    if (mine) {
        LevelBars::paint(painter, QRectF(x, middle - kFullMeter / 2, LevelBars::width(), kFullMeter), Dictation::shared().level(),
                         true, Brand::lime);
        x += LevelBars::width();
    } else {
        Symbols::icon(u"mic.fill"_symbol, kSymbol, Brand::lime).paint(&painter, QRectF(x, middle - kSymbol / 2, kSymbol, kSymbol).toRect());
        x += kSymbol;
    }
    painter.setPen(Brand::text);
    painter.drawText(QRectF(x + 6, 0, width() - x - 6, height()), Qt::AlignVCenter | Qt::AlignLeft, title());
}
