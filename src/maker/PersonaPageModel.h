#pragma once
#include "maker/Persona.h"

#include <QStringList>
#include <QUrl>
#include <optional>

// The rules of the persona page: its measures, how many columns the link grid has, what each
// link card shows and where it and the social cards lead, and the page's fixed texts. The
// widgets in views/ only show these.
namespace PersonaPageModel {
inline constexpr int kMaxWidth = 980;  // the column, insets included
inline constexpr int kInset = 28;
inline constexpr int kSectionSpacing = 28;
inline constexpr int kMinColumn = 230;
inline constexpr int kGap = 12;        // between columns and between rows
inline constexpr qreal kLift = 2;      // a hovered card rises by this much
inline constexpr int kLiftMs = 180;

// Columns of at least kMinColumn with kGap between them that fit into `contentWidth`; at least one.
int columns(int contentWidth);

// "arrow.down.to.line" for the add-on, the downloads and the app download, else "arrow.up.right".
QString arrowSymbol(const Persona::Link& link);
// "NEU" for new links, else nothing.
QString badge(const Persona::Link& link);
// "dashboard-" and the link's id.
QString placement(const Persona::Link& link);
// The card's page on the maker's site, tracked with its placement.
QUrl address(const Persona::Link& link);
// The profile's address when it is a web address; nothing for anything else.
std::optional<QUrl> socialAddress(const Persona::Social& social);

// A section heading: the text in capitals.
QString overline(const QString& text);
QString headlineName();
// The tagline with a full stop.
QString headlineClaim();
QString biography();
// "250+ Kunden", the award's title, "Gründer von SOLVANTIK".
QStringList facts();
// "<Magazin>: <Titel>".
QString pressTooltip();
// Three runs beside the signature; the middle one is drawn in the accent colour.
QStringList signatureCaption();
QString closingLine();
}
