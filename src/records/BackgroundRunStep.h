#pragma once
#include <QString>
#include <QUuid>

// One line of a run's history as the run window shows it. Steps live only in memory;
// every step made gets a fresh id, so re-reading a log yields new ids.
struct BackgroundRunStep {
    enum class Kind {
        text,   // the agent's prose
        tool,   // a tool call, as a German label
        result, // the final answer of a claude run
        error,  // a failure, already turned into a German hint
        info,   // an output line that is not a JSON object
    };

    QUuid id = newId();
    Kind kind = Kind::info;
    QString text;

    static BackgroundRunStep make(Kind kind, const QString& text) { return {newId(), kind, text}; }
    // A random (version 4) id; cheap enough to make one for every line of a long stream.
    static QUuid newId();
    bool operator==(const BackgroundRunStep&) const = default;
};
