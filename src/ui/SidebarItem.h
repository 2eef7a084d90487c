#pragma once
#include <QHashFunctions>
#include <QString>
#include <QUuid>

// One destination of the main window. Only `session` and `project` carry a payload; two items
// are equal when their kind and that payload are. Lives only in memory, never stored.
class SidebarItem {
public:
    // In this order; the position feeds the hash.
    enum class Kind { session, project, start, inbox, pipeline, templates, usage, settings, persona, feed, vorlagen,
                      funnelhack, framework, funnelBuilder };

    // A destination without payload; `session` and `project` take the factories below.
    SidebarItem(Kind kind = Kind::start);
    static SidebarItem session(const QString& id);
    static SidebarItem project(const QUuid& id);

    Kind kind() const { return which; }
    // The session id of a `session` item, else empty.
    const QString& sessionID() const { return sessionText; }
    // The project id of a `project` item, else null.
    const QUuid& projectID() const { return projectUuid; }

    bool operator==(const SidebarItem&) const = default;

private:
    Kind which;
    QString sessionText;
    QUuid projectUuid;
};

size_t qHash(const SidebarItem& item, size_t seed = 0) noexcept;
