#pragma once
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// The maker persona shown in the help and tray menus and the About window. For now without
// links, socials, portrait or chat: the menus show only the header.
namespace Persona {
struct Link {
    QString title;
    QString path;   // below the maker's site
    QString symbol; // icon name
    bool neu = false;
};
struct Social {
    QString label;
    QString handle;
    QString url; // as stored; entries that are no address are left out
};

QString name();
QString tagline();
QList<Link> links();
QList<Social> socials();
// The address of `path` (with "/" first, may carry a query or fragment) on the maker's site,
// with the tracking items and "utm_content" `placement`; the start page when `path` makes no
// valid address.
QUrl url(const QString& path, const QString& placement);
// A chat with the persona prefilled with `text`; nothing while there is none.
std::optional<QUrl> whatsapp(const QString& text);
}
