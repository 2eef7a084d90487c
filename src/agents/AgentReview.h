#pragma once
#include <QByteArray>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the review tool `karvex` found out about one agent session, decoded from its JSON.
// Unknown keys are ignored; a missing required key or a mistyped value rejects the answer.
struct AgentReview {
    struct Totals {
        std::optional<qint64> calls;
        std::optional<qint64> errors;
        std::optional<qint64> retries;
        std::optional<double> costUsd;
        std::optional<qint64> filesTouched;
        std::optional<qint64> filesCreated;
        std::optional<qint64> commits;

        bool operator==(const Totals&) const = default;
    };

    // The test, build and check runs of the session.
    struct Verification {
        qint64 runs = 0;
        qint64 failed = 0;
        std::optional<bool> lastPassed;
        std::optional<QString> lastVerb;
        qint64 editsAfterLast = 0;
        qint64 edits = 0;

        bool operator==(const Verification&) const = default;
    };

    // One finding; `severity` is "risk", "warn" or anything else (shown as a note).
    struct Flag {
        QString code;
        QString severity;
        QString message;
        std::optional<QStringList> files;

        bool operator==(const Flag&) const = default;
    };

    std::optional<QString> id;
    QString verdict; // "clean", "check", anything else counts as risky
    std::optional<QString> outcome;
    std::optional<double> durationMs;
    Totals totals;
    Verification verification;
    QStringList blindEdits;
    QList<Flag> flags;

    bool operator==(const AgentReview&) const = default;

    // Throws NubrikError when the bytes are not one review.
    static AgentReview fromJson(const QByteArray& bytes);

    // "3 Checks, letzter bestanden (build) · 5 Änderungen", or
    // "Keine Tests/Checks gelaufen · 0 Änderungen" when nothing was run.
    QString checkLine() const;
};

size_t qHash(const AgentReview::Flag& flag, size_t seed = 0);
