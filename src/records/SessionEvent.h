#pragma once
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

// One entry of a session's event log: a hook event or the user's answer to a request.
struct SessionEvent {
    QUuid id;
    QDateTime date;
    QString kind;
    QString title;
    std::optional<QString> detail;

    bool operator==(const SessionEvent&) const = default;
};
