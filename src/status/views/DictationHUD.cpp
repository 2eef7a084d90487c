/*
 * Draws the dictation strip by hand, without child widgets. The window holds no dictation state of
 * its own: a change or a new level from the shared Dictation schedules a repaint, and paintEvent
 * then reads level, recording flag and partial text afresh. The text is first cut to two lines and
 * then laid out with the same font and width, so both steps must keep using the same values.
 */
#include "DictationHUD.h"
#include "ui/views/LevelBars.h"
#include "ui/Brand.h"
#include "ui/Dictation.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTextLayout>

namespace {
constexpr qreal kMeterHeight = 22;
constexpr qreal kHorizontal = 16;
constexpr qreal kSpacing = 12;
constexpr qreal kRadius = 16;
constexpr int kTextLines = 2;

// The newest words stay visible: the front is cut away until the text fits in two lines.
QString headTruncated(const QString& text, const QFont& font, qreal width)
{
    const QFontMetricsF metrics(font);
    // Counts the lines the text wraps to at this width, using the same kind of layout that
    // paintEvent draws with, so measuring and drawing agree.
    auto fits = [&](const QString& candidate) {
        QTextLayout layout(candidate, font);
        layout.beginLayout();
        int lines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
        return lines <= kTextLines;
    };
    if (fits(text))
        return text;
    QString rest = text;
    // Cuts one word per round: "eins zwei drei" becomes " zwei drei", then " drei". The search
    // starts at 1 to skip the space left in front by the last cut. Without a further space indexOf
    // gives -1, and max turns that into one character, so the loop always ends.
    while (!rest.isEmpty() && !fits(QStringLiteral("…") + rest))
        rest.remove(0, std::max<qsizetype>(1, rest.indexOf(QLatin1Char(' '), 1)));
    return QStringLiteral("…") + rest.trimmed();
}
}

DictationHUD::DictationHUD(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("dictationHUD"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kWidth, kHeight);
    connect(&Dictation::shared(), &Dictation::changed, this, qOverload<>(&QWidget::update));
    connect(&Dictation::shared(), &Dictation::levelChanged, this, qOverload<>(&QWidget::update));
}

void DictationHUD::present()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        // QRect::bottom() is the last row inside the area, hence the + 1. With a free area from 0
        // to 1039 the strip's top lands at 1040 - 80 - 64 = 896.
        move(free.center().x() - kWidth / 2, free.bottom() + 1 - kAboveBottom - kHeight);
    }
    show();
    raise();
}

QString DictationHUD::statusLine(bool recording)
{
    return recording ? QStringLiteral("Ich höre zu …") : QStringLiteral("Wird erkannt …");
}

QString DictationHUD::textLine(const QString& partial)
{
    return partial.isEmpty() ? QStringLiteral("Sprich deinen Auftrag. Loslassen zum Einfügen.") : partial;
}

void DictationHUD::paintEvent(QPaintEvent*)
{
    const Dictation& dictation = Dictation::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inward, so the 1 px outline falls on whole pixels and is not clipped at the
    // window's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    painter.fillPath(shape, Brand::panel);
    QColor outline = Brand::lime;
    outline.setAlphaF(0.5);
    painter.strokePath(shape, QPen(outline, 1));

    const qreal middle = height() / 2.0;
    LevelBars::paint(painter, QRectF(kHorizontal, middle - kMeterHeight / 2, LevelBars::width(), kMeterHeight),
                     dictation.level(), dictation.recording(), dictation.recording() ? Brand::lime : Brand::subtle);

    const qreal left = kHorizontal + LevelBars::width() + kSpacing;
    const qreal textWidth = width() - left - kHorizontal;
    QFont status = Brand::mono(9.5, QFont::Medium);
    status.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    const QFont body = Brand::font(12.5);
    const QString text = headTruncated(textLine(dictation.partial()), body, textWidth);
    const qreal statusHeight = QFontMetricsF(status).height();
    QTextLayout layout(text, body);
    layout.beginLayout();
    qreal bodyHeight = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(textWidth);
        line.setPosition(QPointF(0, bodyHeight));
        bodyHeight += line.height();
    }
    layout.endLayout();
    // Status line, a gap of 2 and the body are centred as one block, so one line of text sits as
    // balanced as two.
    const qreal top = middle - (statusHeight + 2 + bodyHeight) / 2;
    painter.setFont(status);
    painter.setPen(Brand::lime);
    painter.drawText(QRectF(left, top, textWidth, statusHeight), Qt::AlignLeft | Qt::AlignVCenter, statusLine(dictation.recording()));
    painter.setPen(Brand::text);
    layout.draw(&painter, QPointF(left, top + statusHeight + 2));
}
