#pragma once
#include "records/PipelineTask.h"
#include "records/Project.h"

#include <QList>
#include <QString>
#include <optional>

class AgentSession;
class ProjectStore;
class Store;

// The rules of the page "Wartet auf dich": its texts, the sessions that ask, the projects that
// wait for a design choice, results grouped by project and the bulk acceptance of a project's
// single tasks. What waits, and in which order, is Inbox's. The page only shows these and
// calls them. Main thread only.
namespace InboxViewModel {
inline const QString kTitle = QStringLiteral("Wartet auf dich");
inline const QString kSubtitle = QStringLiteral("Alles, wobei es ohne dich nicht weitergeht.");
inline const QString kEmpty =
    QStringLiteral("Nichts offen. Sobald ein Agent dich braucht oder etwas fertig ist, steht es hier.");
inline const QString kApprovalsTitle = QStringLiteral("Freigabe nötig");
inline const QString kApprovalsSubtitle = QStringLiteral("Ein Agent möchte etwas ausführen und fragt dich vorher.");
inline const QString kQuestionsTitle = QStringLiteral("Antwort nötig");
inline const QString kQuestionsSubtitle = QStringLiteral("Eine Sitzung hat eine Frage an dich.");
inline const QString kResultsTitle = QStringLiteral("Ergebnis ansehen");
inline const QString kResultsSubtitle = QStringLiteral("Fertig gebaut. Ansehen, dann abnehmen oder ändern lassen.");
inline const QString kDesignTitle = QStringLiteral("Design-Richtung wählen");
inline const QString kDesignSubtitle =
    QStringLiteral("Die Texte sind abgenommen. Such dir einen von drei Entwürfen aus.");
inline const QString kDesignLine = QStringLiteral("Danach startet Stufe 2");
inline const QString kUnknownProject = QStringLiteral("Projekt nicht gefunden");
inline const QString kBulkButton = QStringLiteral("Alle Aufgaben abnehmen …");
inline const QString kOlderBulkButton = QStringLiteral("Alle abnehmen …");
inline const QString kBulkTitle = QStringLiteral("Alle fertigen Aufgaben abnehmen?");
inline const QString kBulkMessage =
    QStringLiteral("Sie wandern ungesehen nach „Fertig“. Stufen eines Webprojekts bleiben davon unberührt.");

// The sessions that wait with a question and no permission request, in the store's order.
QList<AgentSession*> questions(const Store& store);
// The session's folder name; its last message, else "Frage offen".
QString questionTitle(const AgentSession& session);
QString questionSubtitle(const AgentSession& session);

// The active projects whose next build step is the design step and that want drafts first.
QList<Project> designChoices(const ProjectStore& projects);
// Opens the project's page on its design drafts.
void chooseDesign(const Project& project);

// The tasks of one project, in the order given; the project is none for tasks whose project is
// unknown, which come last, so nothing that counts as waiting stays hidden.
struct Block {
    std::optional<Project> project;
    QList<PipelineTask> tasks;
};
QList<Block> byProject(const QList<PipelineTask>& tasks);
// The project's name, else "Projekt nicht gefunden".
QString blockTitle(const Block& block);
// "<name> · <n>"
QString olderBlockTitle(const Block& block);
// "Alle Aufgaben abnehmen …" needs a known project and two single tasks in the block.
bool showsBulk(const Block& block);
// "Älter als 3 Tage: 4 nicht abgenommene Aufgaben"
QString olderLabel(int count);

// The project's single tasks in review, newest first: what a bulk acceptance moves.
QList<PipelineTask> single(const Project& project);
// A bulk acceptance as confirmed: exactly the tasks that were single and in review when its
// dialog opened.
struct Bulk {
    QUuid projectID;
    QString name;
    QList<QUuid> taskIDs;
};
Bulk bulk(const Project& project);
// "5 Aufgaben in „shop“ abnehmen"
QString bulkButton(const Bulk& bulk);
// Moves those of the bulk's tasks that are still single and in review to "done".
void accept(const Bulk& bulk);
}
