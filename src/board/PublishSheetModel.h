#pragma once
#include "records/Project.h"
#include "projects/QualityCheck.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

// The rules of the publish sheet "Online stellen": the page check's status line and blocking
// findings, which actions are open, and what an export or a deployment gives back. Lives on
// the main thread with its sheet. The check and the look-up of `vercel` report to it while it
// lives; an export or deployment that outlives it reaches the user as a notice instead.
class PublishSheetModel : public QObject {
    Q_OBJECT
public:
    // The page check's line: running, not possible, passed, or failed with blocking findings.
    enum class Check { running, unavailable, passed, failed };
    struct Status {
        Check check = Check::running;
        // The symbol's name (none while running) and the German line.
        QString symbol;
        QString text;

        bool operator==(const Status&) const = default;
    };

    // What an export or a deployment gave: the sheet's message, and the address when online.
    struct Outcome {
        QString message;
        std::optional<QString> address;
    };

    static constexpr int kShownFindings = 5;
    static constexpr int kShownLeftOut = 8;
    static inline const QString hint = QStringLiteral(
        "Prüfe selbst: Impressum und Datenschutz mit echten Angaben, Formular kommt bei dir an, alle Bilder darfst du nutzen.");
    static inline const QString zipTitle = QStringLiteral("Als ZIP sichern");
    static inline const QString zipTip = QStringLiteral("Für jeden Hoster: entpacken und hochladen");
    static inline const QString vercelTitle = QStringLiteral("Mit Vercel veröffentlichen");
    static inline const QString confirmText = QStringLiteral("Die Seite wird über dein Vercel-Konto für alle erreichbar.");
    static inline const QString confirmButton = QStringLiteral("Veröffentlichen");
    static inline const QString online = QStringLiteral("Die Seite ist online.");

    explicit PublishSheetModel(Project project, QObject* parent = nullptr);

    const Project& project() const { return p; }
    // "Online stellen: <name>"
    QString title() const;

    // A fresh start each time the sheet is shown: the page check on the built site and the
    // look-up of `vercel`, both in the background.
    void start();
    // The check's result arrives (nothing: it could not run).
    void showReport(const std::optional<QualityCheck::Report>& report);
    // The look-up of `vercel` arrives.
    void setVercelFound(bool found);
    // What of the site stays home arrives (see PublishSelection).
    void setLeftOut(const QStringList& paths);

    Status status() const;
    // The findings of level "fehler", joined across devices.
    QList<QualityCheck::Finding> blockingFindings() const;
    // "• <text>" for the first kShownFindings of them; none unless the check failed.
    QStringList bullets() const;

    // What of the site stays home, so the user sees it before publishing: "Bleibt auf deinem
    // Rechner …" with the first kShownLeftOut paths; nothing when every file goes.
    std::optional<QString> leftOutText() const;

    bool isChecking() const { return checking; }
    bool isBusy() const { return busy; }
    // Both actions wait for the check and for the running export or deployment.
    bool actionsOpen() const { return !checking && !busy; }
    bool canPublish() const { return actionsOpen() && vercelFound == true; }
    QString vercelTip() const;

    // "<slug>.zip", proposed in the save panel.
    QString archiveName() const;
    // "„<name>“ jetzt öffentlich ins Internet stellen?"
    QString confirmTitle() const;

    // The published site's address, when it is a web address.
    std::optional<QUrl> link() const;
    std::optional<QString> message() const { return msg; }

    // Packs the site into `archive` in the background; ignored while an action is not open.
    void exportZip(const QString& archive);
    // Deploys the site in the background, after the user confirmed; ignored while not open.
    void publish();
    // An export or a deployment finished.
    void finish(const Outcome& outcome);

signals:
    void changed();

private:
    // Runs `work` in the background; its outcome comes back here, or as a notice once the
    // sheet is gone.
    void runAction(std::function<Outcome()> work);

    Project p;
    std::optional<QualityCheck::Report> report;
    bool checking = true;
    bool busy = false;
    std::optional<bool> vercelFound;
    QStringList leftOut;
    std::optional<QString> msg;
    std::optional<QString> url;
};
