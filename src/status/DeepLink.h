#pragma once
#include "ui/SidebarItem.h"

#include <QString>
#include <QStringList>
#include <optional>

// The app's "nubrik2://" links, as the widget and other programs hand them to `nubrik`: where
// a link leads in the main window, and opening it. Links are read as written, never through
// QUrl, which lowercases hosts: "nubrik2://INBOX" is not the inbox. Main thread only.
namespace DeepLink {
inline const QString kScheme = QStringLiteral("nubrik2");
inline const QString kRunsHost = QStringLiteral("runs");

// The link's scheme and host exactly as written; the host is empty for a link without one.
struct Parts {
    QString scheme;
    QString host;
    QString path;
};
Parts split(const QString& link);

// Inbox, funnel builder, all tasks, an existing project, or the home page for any other host
// (runs included) and for no host; nothing for another scheme or a project id that is
// malformed or names no project.
std::optional<SidebarItem> item(const QString& link);

// Routes the first link and ignores the rest: "nubrik2://runs" shows the run window alone,
// other destinations select their page and open the main window; a refused link opens nothing.
void open(const QStringList& links);
}
