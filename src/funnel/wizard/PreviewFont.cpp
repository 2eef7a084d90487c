/*
 * Chooses a displayable font for a family name by trying the installed families, then known serif
 * names, then names containing "Mono", and last the system font. The installed set is read from
 * the font database on first need and shared by later calls.
 */
#include "PreviewFont.h"
#include "ui/Brand.h"

#include <QFontDatabase>
#include <optional>

namespace {
// The optional separates "not read yet" from an empty set: after an empty set is put in, the
// database is not asked.
std::optional<QSet<QString>>& stored()
{
    static std::optional<QSet<QString>> families;
    return families;
}

QFont sized(QFont font, qreal size, QFont::Weight weight)
{
    // Qt accepts only pixel sizes above zero, so 0.4, which rounds to 0, becomes 1.
    font.setPixelSize(qMax(1, qRound(size)));
    font.setWeight(weight);
    return font;
}

// fontconfig's "serif" alias names the system's serif face.
QFont systemSerif()
{
    QFont font(QStringLiteral("serif"));
    font.setStyleHint(QFont::Serif);
    return font;
}
}

const QSet<QString>& PreviewFont::installed()
{
    if (!stored()) {
        const QStringList families = QFontDatabase::families();
        stored() = QSet<QString>(families.begin(), families.end());
    }
    return *stored();
}

void PreviewFont::setInstalled(const QSet<QString>& families)
{
    stored() = families;
}

const QSet<QString>& PreviewFont::serifFamilies()
{
    static const QSet<QString> families{QStringLiteral("Playfair Display"), QStringLiteral("DM Serif Display"),
                                        QStringLiteral("Fraunces")};
    return families;
}

QFont PreviewFont::font(const QString& family, qreal size, QFont::Weight weight)
{
    // Must stay the first test, or an installed serif or fixed-width family would be replaced by
    // its substitute.
    if (installed().contains(family))
        return sized(QFont(family), size, weight);
    if (serifFamilies().contains(family))
        return sized(systemSerif(), size, weight);
    // Case matters: a name with "mono" in lower case goes on to the system font.
    if (family.contains(QLatin1String("Mono")))
        return sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), size, weight);
    // "Space Grotesk" and "Sora" would take a rounded design, which Linux does not have.
    return Brand::systemFont(size, weight);
}
