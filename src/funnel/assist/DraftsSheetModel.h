#pragma once
#include "funnel/assist/DesignDrafts.h"
#include "records/Project.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// The rules of the drafts sheet "Welche Richtung passt?": the status line, whether the gallery
// and which footer button show, whether a draft can be taken, and what the buttons do. Keeps no
// state of the drafts itself: it follows `DesignDrafts` and `ProjectStore` and says `changed`
// whenever either does. Lives on the main thread with its sheet.
class DraftsSheetModel : public QObject {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Welche Richtung passt?");
    static inline const QString line =
        QStringLiteral("Claude zeichnet drei Einstiege gleichzeitig. Deine Wahl ist danach verbindlich für Stufe 2.");
    static inline const QString skipTitle = QStringLiteral("Ohne Entwürfe weiter");
    static inline const QString viewTitle = QStringLiteral("Groß ansehen");
    static inline const QString noPicture = QStringLiteral("Kein Bild");
    static inline const QString checking = QStringLiteral("Bilder werden gemacht …");

    // The status line: none, busy (with an indicator) or a warning in amber.
    enum class Tone { none, busy, warning };
    struct Status {
        Tone tone = Tone::none;
        QString text;
        bool operator==(const Status&) const = default;
    };

    explicit DraftsSheetModel(Project project, QObject* parent = nullptr);

    // The stored project (as passed in when it is no longer stored).
    Project project() const;
    DesignDrafts::State state() const;
    // The draft numbers on disk, ascending.
    QList<int> drafts() const;

    Status status() const;
    // Ready, or idle with drafts on disk.
    bool galleryShown() const;
    // "3 Entwürfe zeichnen" or "Neu zeichnen"; nothing while a generation is under way.
    std::optional<QString> drawTitle() const;
    // Only while the project's next build step is the design step.
    bool canTake() const;
    static QString takeTitle(int number);
    QString picture(int number) const;

    // Starts a generation; the sheet stays open.
    void draw();
    // Takes draft `number`: true when the sheet may close; else the status says why not.
    bool take(int number);
    // Skips the drafts for good and starts the next build step.
    void skip();
    // Opens the draft in the desktop's application for HTML files.
    void view(int number) const;

signals:
    void changed();

private:
    Project given;
    // Why the last take failed; cleared by a new generation.
    std::optional<QString> takeFailure;
};
