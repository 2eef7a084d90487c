/*
 * Builds the fonts, version text and images that screens draw with. Registration loads the font
 * files of a folder, then stores two answers in atomics: whether the text family is usable and
 * whether the mono family is known. font() and mono() read these answers on each call and
 * otherwise use desktop fonts, so a font built before registration keeps its fallback.
 * statusImage() takes its font from statusFont(), which asks the font database itself, and draws
 * on a canvas from blankImage().
 */
#include "Brand.h"
#include "platform/Resources.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <atomic>
#include <cmath>

namespace {
std::atomic<bool> fontsUsable{false};

// Whether the mono family is known: unasked, or the answer. Listing every family costs on each
// call, so the answer is kept; registering fonts replaces it, so one given before cannot stay.
enum class MonoFamily { unasked, known, unknown };
std::atomic<MonoFamily> monoFamilyState{MonoFamily::unasked};

bool familyKnown(const QString& name)
{
    return QFontDatabase::families().contains(name, Qt::CaseInsensitive);
}

MonoFamily monoFamilyNow()
{
    return familyKnown(QString::fromLatin1(Brand::monoFamily)) ? MonoFamily::known : MonoFamily::unknown;
}

bool monoFamilyKnown()
{
    MonoFamily state = monoFamilyState;
    if (state == MonoFamily::unasked) {
        // When the exchange fails it writes the stored value into `state`, so the return below
        // uses the registration's answer without a second load.
        const MonoFamily fresh = monoFamilyNow();
        // Registration may have answered meanwhile; its answer wins.
        if (monoFamilyState.compare_exchange_strong(state, fresh))
            state = fresh;
    }
    return state == MonoFamily::known;
}

QFont sized(QFont font, qreal size, QFont::Weight weight)
{
    // Qt refuses pixel sizes of zero or less, so a size of 0.3, which rounds to 0, becomes 1.
    font.setPixelSize(qMax(1, qRound(size)));
    font.setWeight(weight);
    return font;
}

QFont statusFont()
{
    // Asked by style name, since the family can be present without this cut; the system font then
    // stands in at the heavier Black.
    QFont font = QFontDatabase::styles(QString::fromLatin1(Brand::family)).contains(QStringLiteral("ExtraBold"))
                     ? sized(QFont(QString::fromLatin1(Brand::family)), 13, QFont::ExtraBold)
                     : sized(QFontDatabase::systemFont(QFontDatabase::GeneralFont), 13, QFont::Black);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    return font;
}
}

bool Brand::registerFonts()
{
    return registerFontsFrom(Resources::path(QStringLiteral("fonts")));
}

bool Brand::registerFontsFrom(const QString& folder)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files);
    for (const QFileInfo& entry : entries)
        if (entry.suffix() == QLatin1String("ttf"))
            QFontDatabase::addApplicationFont(entry.absoluteFilePath());
    // Asked by family name after the loop, so an installed copy counts even when the folder is
    // missing or holds no font.
    fontsUsable = familyKnown(QString::fromLatin1(family));
    monoFamilyState = monoFamilyNow();
    return fontsUsable;
}

bool Brand::hasFonts()
{
    return fontsUsable;
}

QFont Brand::font(qreal size, QFont::Weight weight)
{
    return hasFonts() ? sized(QFont(QString::fromLatin1(family)), size, weight) : systemFont(size, weight);
}

QFont Brand::systemFont(qreal size, QFont::Weight weight)
{
    return sized(QFontDatabase::systemFont(QFontDatabase::GeneralFont), size, weight);
}

QFont Brand::mono(qreal size, QFont::Weight weight)
{
    const QFont base = monoFamilyKnown()
                           ? QFont(QString::fromLatin1(monoFamily))
                           : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    return sized(base, size, weight);
}

QString Brand::version()
{
    const QString built = QStringLiteral(NUBRIK_VERSION);
    return built.isEmpty() ? QStringLiteral("dev") : built;
}

QImage Brand::blankImage(qreal width, qreal height, qreal scale)
{
    // Rounded up so a fractional size loses no edge: 20.5 wide at scale 1.5 is 30.75, thus 31
    // device pixels.
    QImage image(qCeil(width * scale), qCeil(height * scale), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // A new QImage holds uninitialised pixels.
    image.fill(Qt::transparent);
    return image;
}

QImage Brand::statusImage(const QColor& color, qreal scale)
{
    const QString mark = QStringLiteral("NB");
    const QFont font = statusFont();
    const QFontMetricsF metrics(font);
    const qreal textHeight = metrics.ascent() + metrics.descent();
    QImage image = blankImage(std::ceil(metrics.horizontalAdvance(mark)) + 2, statusHeight, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(color);
    // Centred, half a unit above the middle, as the mark sits in the bar.
    const qreal top = (statusHeight - textHeight) * 0.5 - 0.5;
    // drawText() takes the baseline, hence the added ascent. A text height of 15 gives a top of 0,
    // one of 13 gives 1.
    painter.drawText(QPointF(1, top + metrics.ascent()), mark);
    return image;
}
