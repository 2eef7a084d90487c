#pragma once
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <memory>
#include <optional>
#include <variant>

struct Project;

// The design drafts of web projects: before the design step `claude` draws three visibly
// different drafts of the first page at once, the page check photographs them and the user
// takes one as the client's binding choice ("stil/entwurf.html"). Owns the drafts' progress
// per project, held in memory only. Lives on the main thread: `state` changes there only and
// every change emits `changed`; the runs and the photographs go to the pool for waiting work.
class DesignDrafts : public QObject {
    Q_OBJECT
public:
    // Nothing under way (also a project without an entry).
    struct Idle {
        bool operator==(const Idle&) const = default;
    };
    // The three runs are under way; `ended` of them have ended, with or without a draft.
    struct Writing {
        int ended = 0;
        bool operator==(const Writing&) const = default;
    };
    // All runs have ended; the drafts are being photographed.
    struct Checking {
        bool operator==(const Checking&) const = default;
    };
    // At least one draft file exists.
    struct Ready {
        bool operator==(const Ready&) const = default;
    };
    // The German message to show.
    struct Failed {
        QString message;
        bool operator==(const Failed&) const = default;
    };
    using State = std::variant<Idle, Writing, Checking, Ready, Failed>;

    static constexpr int kCount = 3;
    static constexpr int kShotWidth = 1440;
    static constexpr double kRunSeconds = 420;
    static constexpr double kCheckSeconds = 150;
    static constexpr int kBriefingCharacters = 9000;
    static constexpr int kTextsCharacters = 7000;
    // The starting point of each draft, by number minus 1.
    static const QStringList angles;
    static inline const QString noTexts = QStringLiteral("Es fehlen die Texte aus Stufe 1.");
    static inline const QString noClaude = QStringLiteral("Claude ist auf diesem Rechner nicht installiert.");
    static inline const QString noDrafts = QStringLiteral("Claude hat keine Entwürfe geliefert. Bist du angemeldet und online?");
    static inline const QString readyBody = QStringLiteral("Such dir die Richtung für das Design aus.");

    static DesignDrafts& shared();

    // Whether drafts should be offered before the design step: a web project without a prepared
    // design base, no autopilot, drafts not skipped, `claude` installed and neither "DESIGN.md"
    // nor "stil/entwurf.html" there. Never waits: `claude` is judged by the last look-up (taken
    // as installed before the first answer), and a stale one is renewed in the background
    // (`changed` follows when the answer differs).
    static bool wanted(const Project& project);
    // Looks for `claude` in the background; `wanted` knows the answer once `changed` came.
    void lookForClaude();

    // Returns at once: starts the three runs unless a generation of the project is under way.
    void generate(const Project& project);
    // The project's state; `Idle` without an entry.
    State state(const QUuid& projectId) const;
    bool busy(const QUuid& projectId) const;

    // The numbers 1–3 whose ".nb/entwuerfe/<n>.html" exists, ascending.
    static QList<int> have(const Project& project);
    // "<project>/.nb/entwuerfe/<n>.html".
    static QString draftFile(const Project& project, int number);
    // "<project>/.nb/screens/nb-entwuerfe-<n>-html-<width>.png".
    static QString shot(const Project& project, int number, int width);
    // The document in an agent reply: from the first "<!doctype html" through the last
    // "</html>" (any case); nothing when either is missing or the end comes first.
    static std::optional<QString> html(const QString& reply);
    // The prompt of draft `number` from the project's files (texts and briefing cut to size).
    static QString prompt(const Project& project, int number);

    // Copies draft `number` to "stil/entwurf.html" (brand links one folder up) and starts the
    // project's next build step. Nothing when it worked, else "Entwurf <n> ließ sich nicht
    // übernehmen: <reason>" and no task is started.
    std::optional<QString> choose(int number, const Project& project);

    // Sets a project's state as a generation would (tests and look pictures show each one).
    void setState(const QUuid& projectId, const State& state);
    // Forgets every state and the look-up of `claude` (a fresh home in tests).
    void reset();

signals:
    void changed();

private:
    struct Generation;

    DesignDrafts() = default;
    bool claudeInstalled();
    bool isCurrent(const Generation& generation) const;
    void startRuns(const std::shared_ptr<Generation>& generation);
    // On the pool, after the last run: photographs every draft, then finishes on this thread.
    void photograph(const std::shared_ptr<Generation>& generation);
    void finish(const QUuid& projectId, bool anyDraft);
    // Not once the drafts were skipped or the design step has started: then no notice.
    static bool stillChoosing(const Project& project);

    QHash<QUuid, State> states;
    // The generation under way per project; answers of older ones (before a reset) are dropped.
    QHash<QUuid, quint64> current;
    quint64 serials = 0;
    // The last look-up of `claude` and whether one is under way.
    std::optional<bool> claudeFound;
    qint64 claudeCheckedAt = 0;
    bool lookingForClaude = false;
};
