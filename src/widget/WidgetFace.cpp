/*
 * Translates a snapshot into finished texts, colours, symbols and links, so that drawing needs no
 * decisions about the data. The entry point settles the missing snapshot first, then the head
 * values common to both layouts, and finally hands over to the small or the wide filler. Each
 * filler sets just the fields of its own layout and leaves the others at their defaults. Nothing
 * is kept between calls.
 */
#include "WidgetFace.h"
#include "ui/Symbols.h"

#include <algorithm>
#include <cmath>

namespace {
// Empty text gives no symbol at all; any text other than "an" gets the struck-through microphone.
std::optional<WidgetFace::Symbol> voiceSymbol(const QString& voice)
{
    if (voice.isEmpty())
        return std::nullopt;
    if (voice == QLatin1String("an"))
        return WidgetFace::Symbol{u"mic.fill"_symbol, WidgetFace::lime};
    return WidgetFace::Symbol{u"mic.slash"_symbol, WidgetFace::secondary};
}

void fillSmall(WidgetFace& face, const WidgetSnapshot& snapshot)
{
    face.count = QString::number(snapshot.waiting);
    face.countColor = snapshot.waiting > 0 ? WidgetFace::lime : WidgetFace::white;
    face.caption = snapshot.waiting != 0 ? QStringLiteral("warten auf dich") : QStringLiteral("Nichts wartet");
    if (!snapshot.runs.isEmpty())
        face.runLine = QStringLiteral("Läuft: ") + snapshot.runs.first().title;
}

void fillWide(WidgetFace& face, const WidgetSnapshot& snapshot)
{
    face.headline = snapshot.waiting != 0 ? QStringLiteral("%1 warten auf dich").arg(snapshot.waiting)
                                          : QStringLiteral("Nichts wartet auf dich");
    // The result rows go in before the runs because the painter stops at the first line that does
    // not fit, so the runs are the first to be dropped.
    const int shownRows = face.size == WidgetSize::large ? 4 : 2;
    for (const auto& row : snapshot.rows.mid(0, shownRows))
        face.lines.append({{u"eye"_symbol, WidgetFace::lime}, row.title, row.project, WidgetFace::rowLink(row.link)});
    // The absent link is also what tells the painter to treat a line as a run, with a wrapped
    // folder and no click area.
    if (face.size == WidgetSize::large)
        for (const auto& run : snapshot.runs)
            face.lines.append({{u"gearshape.2"_symbol, WidgetFace::white}, run.title, run.project, std::nullopt});
    for (const auto& bar : {WidgetFace::bar(QStringLiteral("Claude"), snapshot.claude),
                            WidgetFace::bar(QStringLiteral("Codex"), snapshot.codex)})
        if (bar)
            face.bars.append(*bar);
}

// Whether a truncated `value` fits a signed 64-bit integer (2^63 itself does not).
bool fitsWholeNumber(double value)
{
    // Must hold before bar() converts to qint64, since converting NaN, an infinity or an
    // out-of-range double is undefined behaviour.
    return std::isfinite(value) && value >= -9223372036854775808.0 && value < 9223372036854775808.0;
}
}

WidgetFace WidgetFace::of(WidgetSize size, const std::optional<WidgetSnapshot>& snapshot)
{
    WidgetFace face;
    face.size = size;
    if (!snapshot) {
        face.hint = QStringLiteral("NUBRIK 2 einmal öffnen");
        return face;
    }
    if (snapshot->running >= 1)
        face.running = QString::number(snapshot->running);
    face.voice = voiceSymbol(snapshot->voice);
    if (size == WidgetSize::small)
        fillSmall(face, *snapshot);
    else
        fillWide(face, *snapshot);
    return face;
}

std::optional<WidgetFace::Bar> WidgetFace::bar(const QString& label, std::optional<double> percent)
{
    if (!percent)
        return std::nullopt;
    const double value = *percent;
    Bar bar;
    bar.label = label;
    // NaN needs its own case because std::clamp would pass it through. A value of 120.7 gives a
    // fill of 100, a red tint and the text "120 %".
    bar.fill = std::isnan(value) ? 0 : std::clamp(value, 0.0, 100.0);
    // Compares the untruncated value, so 85.9 is already red although its text reads "85 %".
    bar.tint = value > 85 ? red : lime;
    bar.text = fitsWholeNumber(value) ? QString::number(qint64(std::trunc(value))) + QStringLiteral(" %")
                                      : QStringLiteral("–");
    return bar;
}

QUrl WidgetFace::inboxLink()
{
    return QUrl(QStringLiteral("nubrik2://inbox"));
}

QUrl WidgetFace::appLink()
{
    return QUrl(QStringLiteral("nubrik2://"));
}

QUrl WidgetFace::rowLink(const QString& text)
{
    // Empty text and text that strict parsing rejects are invalid here and end at the inbox.
    const QUrl url(text, QUrl::StrictMode);
    // QUrl lower-cases the scheme it reads; the text itself must name it exactly.
    if (url.isValid() && url.scheme() == QLatin1String("nubrik2") && text.startsWith(QLatin1String("nubrik2:")))
        return url;
    return inboxLink();
}

WidgetSnapshot WidgetFace::sample()
{
    WidgetSnapshot sample;
    sample.waiting = 2;
    sample.running = 1;
    sample.rows = {{QStringLiteral("Stufe 2: Design-Richtung"), QStringLiteral("Beispielprojekt"),
                    QStringLiteral("nubrik2://inbox")}};
    return sample;
}
