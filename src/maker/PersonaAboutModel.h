#pragma once
#include "maker/Persona.h"

#include <QList>
#include <QString>

// The rules of the About window's content: its measures, the version line, the two link
// chips and its fixed texts.
namespace PersonaAboutModel {
inline constexpr int kWidth = 400;
inline constexpr int kInset = 28;
inline constexpr int kSpacing = 14;
inline constexpr auto kPlacement = "ueber-fenster";

// "Version " and `version`, "dev" standing in for an empty one.
QString versionLine(const QString& version);
// Of `links`, the add-on and the website, in the order of `links`.
QList<Persona::Link> chips(const QList<Persona::Link>& links);
QString builtBy();
// The tagline, " · " and what the maker does.
QString profileLine();
QString companyLine();
}
