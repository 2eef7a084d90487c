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

    // A step holds at most this many characters, and UTF-16 units: an agent's event may carry any
    // amount of text, which neither memory nor the run window should take whole, and one
    // character may stack any number of marks.
    static constexpr int kMaxText = 20000;
    static constexpr int kMaxTextUnits = 4 * kMaxText;
    // What follows the kept start of a longer text.
    static inline const QString kCutMark = QStringLiteral(" … (gekürzt)");

    // A step with a fresh id and `text`, cut as above.
    static BackgroundRunStep make(Kind kind, const QString& text);
    // A random (version 4) id; cheap enough to make one for every line of a long stream.
    static QUuid newId();
    bool operator==(const BackgroundRunStep&) const = default;
};
