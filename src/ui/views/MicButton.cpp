/*
 * A button that dictates into a text field through the shared Dictation object. The button keeps
 * no recording state of its own: it asks Dictation whether the running recording carries its id,
 * and takes tooltip, size and look from the answer. A click goes to toggle, and Dictation's
 * changed signal brings the result back through refresh. The two field constructors only wrap
 * reading and writing, so the rest works for either kind of field.
 */
#include "MicButton.h"
#include "LevelBars.h"
#include "ui/Brand.h"
#include "ui/Dictation.h"
#include "ui/Symbols.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QUuid>

namespace {
constexpr qreal kSymbol = 11;
constexpr qreal kMeter = 12;
constexpr qreal kSpacing = 5;
constexpr qreal kVertical = 4;
constexpr qreal kIdleHorizontal = 6;
constexpr qreal kMineHorizontal = 8;
}

MicButton::MicButton(QPlainTextEdit* field, const QString& help, QWidget* parent)
    : MicButton(field, [field] { return field->toPlainText(); }, [field](const QString& text) { field->setPlainText(text); },
                help, parent)
{
}

MicButton::MicButton(QLineEdit* field, const QString& help, QWidget* parent)
    : MicButton(field, [field] { return field->text(); }, [field](const QString& text) { field->setText(text); }, help,
                parent)
{
}

MicButton::MicButton(QWidget* field, std::function<QString()> read, std::function<void(const QString&)> write,
                     const QString& help, QWidget* parent)
    : QAbstractButton(parent), field(field), read(std::move(read)), write(std::move(write)), help(help),
      id(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    setObjectName(QStringLiteral("micButton"));
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus, and with it the cursor, in the text field.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &MicButton::toggle);
    connect(&Dictation::shared(), &Dictation::changed, this, &MicButton::refresh);
    // Level changes reach each button, but only the one that is recording shows a meter to
    // repaint.
    connect(&Dictation::shared(), &Dictation::levelChanged, this, [this] {
        if (isMine())
            update();
    });
    refresh();
}

bool MicButton::isMine() const
{
    return Dictation::shared().isMine(id);
}

void MicButton::toggle()
{
    Dictation& dictation = Dictation::shared();
    if (isMine()) {
        dictation.stop();
        return;
    }
    if (!field)
        return;
    // The text is read once, at the start. Each partial result is merged with this same base, so
    // "wie geht" replaces an earlier "wie" instead of following it.
    const QString base = read();
    // Becomes null when the field is destroyed, and the callbacks test it before writing. They
    // capture copies and not the button, so they do not depend on its lifetime.
    QPointer<QWidget> target = field;
    dictation.start(
        id, true,
        [target, base, write = write](const QString& partial) {
            if (target)
                write(Dictation::merge(base, partial));
        },
        [target, base, write = write](const QString& text) {
            // A blank final result writes nothing and leaves the field as it stands.
            if (target && !text.trimmed().isEmpty())
                write(Dictation::merge(base, text));
        });
}

void MicButton::refresh()
{
    const Dictation& dictation = Dictation::shared();
    const bool mine = isMine();
    setToolTip(!dictation.isAvailable() ? Dictation::kUnavailableHelp : mine ? QStringLiteral("Aufnahme beenden") : help);
    setAccessibleName(mine ? QStringLiteral("Aufnahme beenden") : QStringLiteral("Einsprechen"));
    fitToLook();
    update();
}

// Inside a layout the layout follows the new size; laid over a field's corner, the button
// keeps its right edge where the field put it.
void MicButton::fitToLook()
{
    const QSize wanted = sizeHint();
    if (wanted == size())
        return;
    const bool overlaid = parentWidget() && !parentWidget()->layout() && isVisible();
    // Taken before resize, which changes width(). Going from 23 to 53 wide gives 30 and moves the
    // button left by 30; going back gives -30 and moves it right again.
    const int shift = wanted.width() - width();
    resize(wanted);
    if (overlaid)
        move(x() - shift, y());
    updateGeometry();
}

QSize MicButton::sizeHint() const
{
    const bool mine = isMine();
    const qreal horizontal = mine ? kMineHorizontal : kIdleHorizontal;
    // Idle: 11 + 2 * 6 = 23 wide. Recording: 11 + 5 + 20.5 + 2 * 8 = 52.5, rounded up to 53. The
    // height is 20 in both states.
    const qreal content = kSymbol + (mine ? kSpacing + LevelBars::width() : 0);
    return QSize(int(std::ceil(content + 2 * horizontal)), int(std::ceil(kMeter + 2 * kVertical)));
}

void MicButton::paintEvent(QPaintEvent*)
{
    const bool mine = isMine();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before the first fill, so the capsule, symbol and meter all fade together.
    if (!isEnabled() || !Dictation::shared().isAvailable())
        painter.setOpacity(0.4);
    // Half a pixel in on each side keeps the one-pixel border inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(capsule, mine ? Brand::lime : Brand::card);
    if (!mine)
        painter.strokePath(capsule, QPen(Brand::border, 1));
    const qreal horizontal = mine ? kMineHorizontal : kIdleHorizontal;
    const QColor ink = mine ? Brand::onLime : Brand::lime;
    const QIcon symbol = Symbols::icon(mine ? u"stop.fill"_symbol : u"mic.fill"_symbol, kSymbol, ink);
    const QRectF symbolBox(horizontal, (height() - kSymbol) / 2, kSymbol, kSymbol);
    symbol.paint(&painter, symbolBox.toRect());
    if (mine) {
        // Has to match sizeHint: the symbol ends at 8 + 11 = 19, the meter runs from 24 to 44.5,
        // and the right margin of 8 completes 52.5.
        const QRectF meter(symbolBox.right() + kSpacing, (height() - kMeter) / 2, LevelBars::width(), kMeter);
        LevelBars::paint(painter, meter, Dictation::shared().level(), true, ink);
    }
}
