#pragma once
#include "records/Agent.h"
#include "records/BackgroundRunStep.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>
#include <utility>

// The runs folder, ~/.nubrik2/runs: each background run's log "<seconds>-<six>.jsonl" with its
// record "<seconds>-<six>.meta.json" beside it, reading both back at launch and removing old
// files. Keeps no state.
namespace RunRecords {
// A run's record as its file holds it.
struct Meta {
    QUuid id;
    QString agent;
    QString folder;
    QString title;
    double started = 0; // seconds since 2001-01-01
    std::optional<double> finished;
    QString state;
    std::optional<QUuid> taskID;
    std::optional<QString> sessionID;
    std::optional<qint64> pid;
    std::optional<quint64> pidStarted;

    bool operator==(const Meta&) const = default;
    QJsonObject toJson() const;
    // Throws NubrikError when a required key is missing or a key has the wrong type.
    static Meta fromJson(const QJsonObject& json);
};

// What a log tells: its newest steps and the first session id in it.
struct Log {
    QList<BackgroundRunStep> steps;
    std::optional<QString> session;
};

QString folder();
// The record beside the log at `logURL`.
QString path(const QString& logURL);
// Writes the record of the log at `logURL` on the serial writer; a failed write leaves the old
// record and is not reported.
void write(const QString& logURL, const Meta& meta);
// The newest `limit` records that decode, newest first, each with the path of its log. Records
// still on their way land first; what killed writes left behind goes. Blocks on the writer.
QList<std::pair<Meta, QString>> newest(int limit);
// Reads the log of an `agent` run, keeping its newest `keptSteps` steps however long it is.
Log read(const QString& logURL, Agent agent, int keptSteps);
// Deletes every file of the folder last changed more than `days` ago.
void prune(double days);
}
