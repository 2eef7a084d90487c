#pragma once
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

struct Project;

// The lasting preferences of the client ("Vorlieben des Auftraggebers"), learned from the
// change requests the user sends back on web projects and kept in "~/.nubrik2/lernen.json".
// A rule starts as a proposal; once confirmed, every task prompt of a web project carries it.
// Lives on the main thread; every change of the rules emits `changed`. Saves go to the serial
// writer; the learning call runs on the pool for waiting work.
class Lessons : public QObject {
    Q_OBJECT
public:
    // One rule; `on` is false while it is only proposed.
    struct Rule {
        QUuid id = QUuid::createUuid();
        QString text;
        bool on = false;
        // The name of the project whose change request gave it.
        QString from;

        bool operator==(const Rule&) const = default;
        QJsonObject toJson() const;
        static Rule fromJson(const QJsonObject& json);
    };

    // Reads "lernen.json" on first use.
    static Lessons& shared();
    static QString fileURL();

    // All rules, proposals and confirmed ones, in stored order.
    const QList<Rule>& rules() const { return list; }
    // Replaces the rules without saving.
    void setRules(const QList<Rule>& rules);
    // The rules not yet confirmed, and the confirmed ones, in stored order.
    QList<Rule> proposals() const;
    QList<Rule> active() const;

    // Writes the rules to "lernen.json" (not while persistence is off or the file could not be read).
    void save();
    // Confirms the stored rule with the same id and saves; nothing when there is none.
    void accept(const Rule& rule);
    // Deletes every stored rule with the same id and saves.
    void remove(const Rule& rule);
    // Appends a proposal and saves, unless a stored rule has the same text ignoring letter case.
    void propose(const QString& text, const QString& from);
    // Returns at once; asks the agent in the background whether the change request holds a
    // lasting preference and proposes it. The app's own automatic feedback is never learned from.
    void learn(const QString& feedback, const Project& project);

    // Whether the feedback is the app's own automatic one (gate, critique, test visitors).
    static bool isAutomatic(const QString& feedback);

    // The prompt section of the newest 20 confirmed rules for a web project; else empty.
    QString block(const Project& project) const;

    // Reads "lernen.json" afresh (the home folder changed).
    void reload();

signals:
    void changed();

private:
    Lessons();
    void load();

    QList<Rule> list;
    // The file exists but could not be read, or its copy could not be set aside: never written over.
    bool readOnly = false;
};
