#pragma once
#include "projects/PremiumStore.h"
#include "projects/FunnelConfig.h"
#include "funnel/model/FunnelWriter.h"

#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

enum class FunnelType;
struct Palette;
struct FontPair;
struct Project;

// The funnel builder's one working copy: the document every wizard step edits and the build
// writes. It survives quitting: 0.6 s after the last change the serial writer stores it in
// "funnel-entwurf.json" (user-only, newest state wins, a pending save is written at quit), and
// a draft that a new one replaces is parked beside it as "funnel-entwurf-<slug>-<id6>.json".
// Lives on the main thread; every change of the document, the folder flag, the last result or
// the message sends `changed()`.
class FunnelDraft : public QObject {
    Q_OBJECT
public:
    static FunnelDraft& shared();
    // Off: no draft or parked file is written and fresh drafts ignore the business profile
    // (the self test and the screenshot mode).
    static inline bool persist = true;
    // ~/.nubrik2/funnel-entwurf.json.
    static QString file();

    // Takes the draft file when it holds an unbuilt document (step 5 at most), else starts fresh.
    explicit FunnelDraft(QObject* parent = nullptr);

    // The document.
    const FunnelConfig& config() const { return document; }
    // Replaces the document and schedules its save.
    void setConfig(const FunnelConfig& next);
    // Sets one answer of the document's `depth` map; no value removes it.
    void setDepth(const QString& key, const std::optional<QString>& value);
    bool folderTouched() const { return touched; }
    void setFolderTouched(bool value);
    const std::optional<FunnelWriter::Result>& lastResult() const { return result; }
    void setLastResult(const std::optional<FunnelWriter::Result>& value);
    const std::optional<QString>& message() const { return note; }
    void setMessage(const std::optional<QString>& value);

    // A project name and a step below 6 (a built funnel no longer counts).
    bool hasDraft() const;
    // Keeps a started draft or starts a fresh one, then selects the builder page.
    void begin();

    // The parked drafts, newest first; never the draft file itself.
    static QList<QFileInfo> stashed();
    // Makes a parked draft the current one, parking the current one first.
    void restore(const QString& path);
    // Parks the draft and starts a fresh one.
    void reset();
    // A copy of the draft with a new identity, name "… Kopie", at step 1; nothing is parked.
    void duplicate();
    // Sets the name with its slug, the folder (while it follows the name) and the logo text.
    void setName(const QString& name);
    // Sets the funnel type with its pages and, unless the user wrote their own, its WhatsApp text.
    void setType(FunnelType type);
    // The offer's first line cut to 60 characters; "dein Angebot" without an offer.
    QString offerName() const;
    void applyPalette(const Palette& palette);
    void applyFonts(const FontPair& pair);
    // A fresh draft from a catalogue template.
    void start(const PremiumStore::Vorlage& vorlage);
    // A fresh draft from a project made by the funnel scan: its scan result, else its files.
    void start(const Project& funnelHack);
    // Loads the folder's "funnel-builder.json"; false, with the reader's text as message, when
    // it cannot be read.
    bool open(const QString& folder);
    // A copy for another audience that shares the source's design: audience answers dropped,
    // step 3.
    void variant();

    // A new document with the app's defaults, filled from the business profile.
    static FunnelConfig fresh();
    // Writes a pending save now (at quit).
    void saveNow();
    // The file name a draft is parked under.
    static QString stashName(const FunnelConfig& config);

    static constexpr int kSaveDelayMs = 600;

signals:
    void changed();

private:
    void scheduleSave();
    void writeDraft();
    void stash();
    void replace(const FunnelConfig& next, bool folderFollowsName);

    FunnelConfig document;
    bool touched = false;
    std::optional<FunnelWriter::Result> result;
    std::optional<QString> note;
    QTimer saveTimer;
};
