#pragma once
#include <QSet>
#include <QString>

// The files a page, style or script of a site names: attribute values (href, src, srcset …),
// url() in styles and quoted strings in scripts. Read loosely on purpose: a name that is no
// file of the site is simply not found later. Any thread.
namespace PublishLinks {
// The paths relative to the site folder that `text`, the content of the site file `file`
// (relative to the site folder), refers to. A reference with a scheme ("https:", "mailto:" …),
// one to another host ("//…") or one that climbs above the site folder names nothing.
QSet<QString> in(const QString& text, const QString& file);
}
