#pragma once
#include <QString>
#include <QStringList>

// Which files of a site go public: only what a static host serves (pages, styles, scripts,
// images, fonts, audio and video, web manifests, robots.txt, sitemap.xml and the like; data
// ".json" only from a built site folder), never a link, a hidden file or anything inside
// node_modules, a source folder, a hidden folder or one of the project's working folders at
// the site's top. Everything else is left out by name, so the user can see it before
// anything leaves the machine. Walks files: call it off the main thread.
struct PublishSelection {
    // Paths relative to the site folder, sorted; a folder left out as a whole ends in "/".
    QStringList packed;
    QStringList leftOut;

    // The selection of the site folder `site`; `built` when it is a build folder of the
    // project (dist, build, …) rather than the project folder itself.
    static PublishSelection of(const QString& site, bool built);
};
