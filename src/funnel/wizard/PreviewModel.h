#pragma once
#include "funnel/model/ColorMath.h"
#include "projects/FunnelConfig.h"

#include <QList>
#include <QString>
#include <optional>

// What the builder's live mock-up of a funnel's first page shows: the page, its texts cut to
// size, the address in the browser bar, the word-mark, the page flow and the contrast count.
// Pure functions of the document; cuts count user-perceived characters.
namespace PreviewModel {
// The start step's example address.
inline const QString kExampleAddress = QStringLiteral("deine-seite.de");
inline constexpr int kHeadline = 70;
inline constexpr int kSubline = 110;

// The first enabled page, else a blank page whose call to action is "Los geht's".
FunnelConfig::Page firstPage(const FunnelConfig& config);
// Outcome, else offer (both cut to 70), else the project name, else "Deine Überschrift".
QString headline(const FunnelConfig& config);
// The audience cut to 110, else a stock line.
QString subline(const FunnelConfig& config);
// The domain, else "<slug>.de", else the example address.
QString address(const FunnelConfig& config);
// The logo generator's settings, its text falling back to the name, then "Dein Name".
FunnelConfig::LogoGenerator generator(const FunnelConfig& config);
// The text shown instead of a logo image: the name as it is for an upload (nothing when
// empty), else the name or "Dein Name".
QString logoText(const FunnelConfig& config);
// The enabled pages that are no placeholders, in order.
QList<FunnelConfig::Page> flow(const FunnelConfig& config);
// The card with caption shows unless the look is left to the agent ("auto").
bool showsCard(const FunnelConfig& config);
// The palette's contrast failures; none for "auto".
QList<ColorMath::Issue> issues(const FunnelConfig& config);
// "1 Kontrast-Hinweis (Schritt Stil)", "2 Kontrast-Hinweise (Schritt Stil)"; nothing for 0.
std::optional<QString> issueLabel(qsizetype count);
}
