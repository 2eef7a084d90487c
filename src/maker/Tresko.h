#pragma once
#include "core/Defaults.h"

#include <QDateTime>
#include <QUrl>

// The maker's free guide "Taktwerk 3.0 Business Tresko" and its banner, which every page
// showing it hides together for 14 days from a click on its close button.
namespace Tresko {
// Unix time until which every banner stays hidden; 0 or less: never hidden.
extern const Defaults::Key kHiddenUntil;
inline constexpr qint64 kHideSeconds = 1209600;

// Its page on the maker's site, tracked with `campaign` ("funnelbuilder" from the funnel builder).
QUrl url(const QString& campaign = QStringLiteral("tresko"));
// Whether the banner shows at `now`.
bool isShown(const QDateTime& now);
// Hides every banner until 14 days after `now`.
void hide(const QDateTime& now);
}
