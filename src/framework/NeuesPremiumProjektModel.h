#pragma once
#include "projects/PremiumStore.h"

#include <QString>
#include <functional>
#include <optional>

struct Project;

// The rules of the sheet "Projekt aus Vorlage": what it asks, what it shows, and `create()`,
// which turns a catalogue template into a project folder with brief, template text and build
// plan, registers and selects it, and then, off the main thread, makes its first git commit
// before the planning agent starts. Main thread only.
class NeuesPremiumProjektModel {
public:
    enum class Outcome { created, failed, cancelled };

    explicit NeuesPremiumProjektModel(PremiumStore::Vorlage vorlage);

    const PremiumStore::Vorlage& vorlage() const { return source; }

    // What the user types; the name starts as the template's title.
    QString name;
    QString angebot;
    QString zielgruppe;
    QString marke;
    QString parent;
    bool gitInit = true;
    bool start = true;
    // Asked before BRIEF.md or VORLAGE.md of the user are replaced; true replaces them.
    std::function<bool(const QString& question)> confirmReplace;

    // The last failure, shown in the sheet until the next one or until it closes.
    const std::optional<QString>& error() const { return failure; }
    bool canCreate() const;
    QString folderName() const;
    // The folder `create()` makes: the name's folder name under the parent.
    QString folder() const;
    QString goal() const;
    // "Wird angelegt in: ~/…/<folder name>", "…" while the name is empty.
    QString previewLine() const;
    // "Danach Claude starten und die Umsetzung planen lassen" for the standard agent.
    static QString startLabel();
    // The text of BRIEF.md.
    QString brief() const;
    // The planning prompt; with the framework sentence when the folder is prepared for it.
    QString startPrompt(bool framework) const;
    // The block appended to CLAUDE.md.
    QString bauplanBlock() const;
    // The question asked when the folder holds BRIEF.md or VORLAGE.md already.
    QString replaceQuestion() const;

    // Appends `block` and a line feed to the folder's CLAUDE.md (a missing file counts as
    // empty) unless it has a line "## Bauplan" already. A German reason when it could not.
    static std::optional<QString> appendClaude(const QString& folder, const QString& block);

    // Does the work of "Anlegen". `failed` leaves the sheet open with `error` set and keeps
    // what was done before; `cancelled` (the user kept their files) writes nothing.
    Outcome create();

private:
    Outcome fail(const QString& reason);
    // Git's first commit when asked for, then the agent; the sheet has closed by then.
    void finishInBackground(const Project& project, bool freshFolder, const QString& prompt) const;

    PremiumStore::Vorlage source;
    std::optional<QString> failure;
    // The project folder an earlier try made or found empty.
    QString madeFolder;
};
