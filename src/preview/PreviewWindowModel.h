#pragma once
#include "preview/PreviewFiles.h"
#include "records/PipelineTask.h"
#include "records/Project.h"

#include <QObject>
#include <QTimer>
#include <optional>

// The rules of one project's preview window: the page list and change stamp kept fresh by a
// background scan every 1.5 s while the window is on screen, the selected page and width mode,
// click-to-mark with the notes the user collects, and where the notes go (feedback on the task
// in review, or a new task started at once); accepting the task in review. Lives on the main
// thread as long as its window; `changed` tells the window to show the new state.
class PreviewWindowModel : public QObject {
    Q_OBJECT
public:
    enum class Width { both, phone, desktop };
    static constexpr int kScanIntervalMs = 1500;
    static constexpr int kDesktopWidth = 1440;
    static constexpr int kPhoneWidth = 390;
    // What the reload button adds to the stamp: less than a scan takes over, so it stays.
    static constexpr double kNudge = 0.001;
    static constexpr double kStampTolerance = 0.01;

    static inline const QString notFound = QStringLiteral("Projekt nicht gefunden");
    static inline const QString markTip = QStringLiteral("Auf eine Stelle klicken und schreiben, was anders soll");
    static inline const QString working = QStringLiteral("Agent arbeitet, Vorschau aktualisiert sich");
    static inline const QString noPageTitle = QStringLiteral("Noch keine Seite da");
    static inline const QString noPageText =
        QStringLiteral("Sobald der Agent die erste HTML-Datei anlegt, erscheint sie hier von selbst.");
    static inline const QString placeHint =
        QStringLiteral("Klick in der Vorschau auf die Stelle, die du meinst – oder schreib allgemein.");
    static inline const QString acceptBlockedTip = QStringLiteral("Erst Anmerkungen senden oder löschen");
    static inline const QString sendLater = QStringLiteral("Geht, sobald der Agent fertig ist.");

    // What a background scan found.
    using Scan = PreviewFiles::Site;

    explicit PreviewWindowModel(const QUuid& projectID, QObject* parent = nullptr);

    const QUuid& projectID() const { return id; }
    // The project as the store has it now; none once it was removed.
    std::optional<Project> project() const;
    // "Vorschau: <name>"
    static QString title(const Project& project);

    // The page list and selection.
    const QStringList& pages() const { return pageList; }
    // What the placeholder says while there is no page: why the site is not shown, or that
    // the first page appears by itself.
    const QString& emptyText() const { return siteRefusal ? *siteRefusal : noPageText; }
    const QString& page() const { return selected; }
    void setPage(const QString& page);
    double stamp() const { return stampValue; }
    // Makes the web views reload the page.
    void reload();

    Width width() const { return widthMode; }
    void setWidth(Width width);
    bool showsDesktop() const { return widthMode != Width::phone; }
    bool showsPhone() const { return widthMode != Width::desktop; }

    // Click-to-mark and the note being written.
    bool marking() const { return markingOn; }
    void setMarking(bool on);
    const QString& place() const { return spot; }
    // A spot the user clicked while marking.
    void pick(const QString& place);
    const QString& text() const { return draft; }
    void setText(const QString& text);
    bool canKeep() const;
    // "Merken": the written text becomes a note on the selected page and spot.
    void keep();
    void remove(const QUuid& noteID);
    const QList<PreviewFiles::Note>& notes() const { return noteList; }
    bool showsSidebar() const { return markingOn || !noteList.isEmpty(); }

    // Whether any task of the project runs.
    static bool running(const Project& project);
    // The task in review that accepting and feedback go to: a build step first, newest first.
    static std::optional<PipelineTask> reviewTask(const Project& project);
    bool isRunning() const;
    std::optional<PipelineTask> reviewTask() const;

    // The accept button of the task in review.
    static QString acceptTitle(const PipelineTask& task);
    bool canAccept() const { return noteList.isEmpty(); }
    QString acceptTip(const PipelineTask& task) const;
    void accept();

    // "<n> an Claude senden"
    QString sendTitle() const;
    bool canSend() const;
    bool showsSendLater() const { return isRunning() && !noteList.isEmpty(); }
    // Why the last send could not start the agent; empty after a send that went out.
    const QString& refusal() const { return refused; }
    // Hands the notes to the agent; true when they went out (notes cleared, marking off).
    bool send();

    // The window came on screen (scan now, then every 1.5 s) or left it (scans pause).
    void setOnScreen(bool onScreen);
    // Starts a background scan unless one is under way or the project is gone.
    void scan();
    bool isScanning() const { return scanning; }
    // Takes over what a scan found.
    void takeScan(const Scan& scan);

signals:
    void changed();

private:
    // The task the last refused send made, and the notes it carries.
    struct Unsent {
        QUuid task;
        QList<PreviewFiles::Note> notes;
    };
    PipelineTask taskForNotes(const Project& project, const QString& prompt) const;
    void sent();

    QUuid id;
    QStringList pageList;
    std::optional<QString> siteRefusal;
    QString selected;
    double stampValue = 0;
    std::optional<QByteArray> fingerprint;
    Width widthMode = Width::both;
    bool markingOn = false;
    QString spot;
    QString draft;
    QList<PreviewFiles::Note> noteList;
    std::optional<Unsent> unsent;
    QString refused;
    bool scanning = false;
    QTimer timer;
};
