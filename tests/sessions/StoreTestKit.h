#pragma once
#include "sessions/ProjectServices.h"
#include "sessions/Store.h"

#include <QJsonDocument>
#include <QList>
#include <QStringList>
#include <memory>

// The project side as the store sees it, recording every call.
struct RecordingProjects : ProjectServices {
    QList<QStringList> calls; // the operation's name first, then its arguments
    QStringList linkedSessions; // sessions `hasTask` knows
    QString apiAnswer = QStringLiteral("{\"ok\":true}");

    void link(const QString& task, const QString& session) override { calls.append({"link", task, session}); }
    void sessionSeen(const QString& session, const QString& cwd, Agent agent) override
    {
        calls.append({"sessionSeen", session, cwd, rawValue(agent)});
    }
    void sessionStopped(const QString& session, const std::optional<QString>& lastMessage) override
    {
        calls.append({"sessionStopped", session, lastMessage.value_or(QStringLiteral("<none>"))});
    }
    bool hasTask(const QString& session) const override { return linkedSessions.contains(session); }
    void refreshGit(const QString& path) override { calls.append({"refreshGit", path}); }
    void api(const QJsonObject& request, const std::function<void(const QString&)>& answer) override
    {
        calls.append({"api", QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact))});
        answer(apiAnswer);
    }
};

struct Notice {
    QString title;
    QString body;
    DesktopNotifier::Sound sound;
    bool operator==(const Notice&) const = default;
};

// A fresh store whose notifications and project calls are recorded.
struct StoreKit {
    std::unique_ptr<Store> store = std::make_unique<Store>();
    RecordingProjects* projects = nullptr; // owned by the store
    QList<Notice> notices;

    StoreKit()
    {
        auto recording = std::make_unique<RecordingProjects>();
        projects = recording.get();
        store->setProjectServices(std::move(recording));
        store->setNotifier([this](const QString& title, const QString& body, DesktopNotifier::Sound sound) {
            notices.append({title, body, sound});
        });
    }

    // Hands the request to the store; the replies it has given so far (at most one).
    QStringList send(const QJsonObject& request)
    {
        auto replies = std::make_shared<QStringList>();
        store->handle(request, [replies](const QString& body) { replies->append(body); });
        return *replies;
    }

    // A hook event for `session` with further fields.
    QStringList event(const QString& session, const QString& name, QJsonObject fields = {})
    {
        fields.insert(QStringLiteral("session_id"), session);
        fields.insert(QStringLiteral("hook_event_name"), name);
        fields.insert(QStringLiteral("_path"), QStringLiteral("/hook"));
        if (!fields.contains(QStringLiteral("cwd")))
            fields.insert(QStringLiteral("cwd"), QStringLiteral("/tmp/projekt"));
        return send(fields);
    }

    AgentSession* session(const QString& id) const { return store->sessions().value(id); }
};
