#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

class FrameworkStore;
struct Project;

// The rules of the framework page's overview: what its three cards, the setup-log tail and the
// statistics show for the store's state, and the actions of the skills and project cards with
// their result message `info`. Main thread only; which projects are prepared is read on the
// wait pool and handed in.
class FrameworkOverviewModel {
public:
    // What the cards are drawn from, read from the store or made by tests.
    struct Facts {
        std::optional<QString> installed;
        std::optional<QString> remote;
        std::optional<QString> busy;
        bool updateAvailable = false;
        int skills = 0;
        int linked = 0;
        static Facts of(const FrameworkStore& store);
    };
    // The control row of a card: a spinner with text, a primary or a plain button.
    enum class Control { spinner, primary, plain };
    struct Card {
        QString title;
        QString text;
        Control control = Control::plain;
        // The button's label, or the busy text beside the spinner.
        QString label;
    };
    struct Stat {
        QString value;
        QString label;
    };

    static Card frameworkCard(const Facts& facts);
    static Card skillsCard(const Facts& facts);
    static Card projectCard();
    // The last four non-empty lines of the setup script's output.
    static QString setupTail(const QString& log);
    static QString linkInfo(int linked, const QStringList& skipped);
    // Chapters, prompts, skills and catalogue templates.
    static QList<Stat> stats(const FrameworkStore& store, int vorlagen);
    // The project's picker entry: its name, with two blanks and "✓" once it is known prepared.
    QString pickerLabel(const Project& project) const;
    // Which of `paths` hold a prepared CLAUDE.md; reads a file each, so it runs on the wait pool.
    static QSet<QString> preparedAmong(const QStringList& paths);
    // Numbers a new read of the prepared projects; only the newest one's answer is taken.
    quint64 askPrepared() { return ++preparedReads; }
    // Takes the answer of read `asked` unless a newer one was asked since; true when the labels change.
    bool takePrepared(quint64 asked, const QSet<QString>& paths);
    static QString noProjectLabel();
    static QString removeLabel();

    std::optional<QString> info;
    std::optional<QUuid> projekt;
    // The project folders last read or made prepared.
    QSet<QString> prepared;

    bool canPrepare() const { return projekt.has_value(); }
    // "Skills aktivieren" or "Skills deaktivieren", whichever the card offers.
    void toggleSkills(FrameworkStore& store);
    // "Vorbereiten": nothing when the chosen project is gone.
    void prepare(const FrameworkStore& store);

private:
    quint64 preparedReads = 0;
};
