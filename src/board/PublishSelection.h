#pragma once
#include <QString>
#include <QStringList>

// Which files of a site go public: what a static host serves (pages, styles, scripts, images,
// fonts, audio and video, downloads such as PDF, calendar and contact files, web manifests,
// robots.txt, sitemap.xml and the like; data ".json" only from a build folder of the project),
// and any other file of the site that a packed page, style or script names. Never a link, a
// hidden file, a source, working note, database, key or settings file, nor anything inside
// node_modules, a source folder, a hidden folder or one of the project's working folders at the
// site's top. Everything else is left out by name, so the user can see it before anything
// leaves the machine. Walks and reads files: call it off the main thread.
struct PublishSelection {
    // Paths relative to the site folder, sorted; a folder left out as a whole ends in "/".
    QStringList packed;
    QStringList leftOut;

    // The selection of the site folder `site`; `built` when it is a build folder of the
    // project (dist, build, …) in its own right, not the project folder or a link to another.
    static PublishSelection of(const QString& site, bool built);
};
