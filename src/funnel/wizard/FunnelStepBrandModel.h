#pragma once
#include "funnel/assist/ArtDirection.h"
#include "funnel/assist/FunnelDepth.h"
#include "funnel/model/ColorMath.h"
#include "projects/FunnelConfig.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

class FunnelDraft;
struct FontPair;

// The rules of the style step: which sections show, the brand choice, own colours with their
// derived companions, the light/dark switch, contrast suggestions, the art direction and the
// logo and portrait files. Every edit replaces the draft's document at once. Main thread.
namespace FunnelStepBrandModel {
using ColorField = QString FunnelConfig::Colors::*;

inline const QString kAuto = QStringLiteral("auto");
inline const QString kCustom = QStringLiteral("custom");
inline const QString kDirectionKey = QStringLiteral("richtung");

// A background whose luminance is below 0.35.
bool isDarkGround(const QString& background);
// All seven colours from a background, a primary and an accent: readable text, its contrast
// colour on the primary, a surface and a muted text that reaches 4.5 on the background.
FunnelConfig::Colors derived(const QString& background, const QString& primary, const QString& accent);
// The colour of a colour text for swatches; mid grey when it does not parse.
QColor swatch(const QString& color);
// A picked colour as "#rrggbb" in sRGB, components clamped and rounded halves away from zero;
// "#000000" for a colour that cannot be converted.
QString hexString(const QColor& color);
// A typed colour text lower-cased, when it begins with "#" and reads as a colour; three
// digits stay three.
std::optional<QString> typedColor(const QString& text);
// "<text>: 3.1:1, nötig 4.5:1", one decimal and a point under every locale.
QString issueLabel(const ColorMath::Issue& issue);
// "Vorschlag #rrggbb übernehmen"
QString suggestionLabel(const QString& suggestion);

// The look is left to the agent.
bool isAuto(const FunnelConfig& config);
// Only for "auto" with the free design base.
bool showsDirections(const FunnelConfig& config);
bool isDirectionChosen(const FunnelConfig& config, const ArtDirection& direction);
// The pair's name with " · Vorschau ähnlich" while its heading family is not installed.
QString fontPairLabel(const FontPair& pair);
// "wirkung", "vorbilder" and "nicht".
const QList<DepthQuestion>& tasteQuestions();

// "Nein, Look entwickeln": palette "auto", nothing else changes.
void chooseOwnLook(FunnelDraft& draft);
// "Vorhandene Marke": "auto" becomes "custom" with the colours held; a chosen preset stays.
void chooseExistingBrand(FunnelDraft& draft);
// Chooses the direction, or removes "richtung" when it is the chosen one.
void toggleDirection(FunnelDraft& draft, const ArtDirection& direction);

// "dark" or "light": a preset whose ground suits the mode keeps its colours; otherwise a
// fresh ground for the mode and re-derived colours as "custom".
void setMode(FunnelDraft& draft, const QString& mode);
// One own colour: palette "custom", re-derived colours and the mode from the background.
void setColor(FunnelDraft& draft, ColorField field, const QString& color);
// A typed text through typedColor(); false and nothing changed when it is refused.
bool typeColor(FunnelDraft& draft, ColorField field, const QString& text);
// Takes one contrast suggestion: the named colour (for "primary" also its text colour) and
// palette "custom".
void apply(FunnelDraft& draft, const QString& issueId, const QString& suggestion);

// "generator", "upload" or "none".
void setLogoMode(FunnelDraft& draft, const QString& mode);
// An empty path is stored as no file.
void setLogoFile(FunnelDraft& draft, const QString& path);
void setPortrait(FunnelDraft& draft, const QString& path);
}
