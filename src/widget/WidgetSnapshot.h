#pragma once
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// What the desktop widget shows, as written to ~/.nubrik2/widget.json.
struct WidgetSnapshot {
    struct Row {
        QString title;
        QString project;
        QString link;

        bool operator==(const Row&) const = default;

        // A handed-in result: `projectName` empty when the project is gone.
        static Row forTask(const QString& title, const QString& projectName, const QUuid& projectId);
        // A running background run in `folder`.
        static Row forRun(const QString& title, const QString& folder);

        QJsonObject toJson() const;
        static Row fromJson(const QJsonObject& json);
    };

    qint64 waiting = 0;
    qint64 running = 0;
    QList<Row> rows;
    QList<Row> runs;
    std::optional<double> claude;
    std::optional<double> codex;
    QString voice;

    bool operator==(const WidgetSnapshot&) const = default;

    QJsonObject toJson() const;
    // Strict: a file that breaks the format counts as no snapshot (throws NubrikError).
    static WidgetSnapshot fromJson(const QJsonObject& json);
};
