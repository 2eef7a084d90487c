#pragma once
#include "projects/PremiumStore.h"
#include "records/Project.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class FunnelDraft;

// The rules of the start step: the four sources, the template and scan pickers, the guide line
// and the project fields. Every edit replaces the draft's document at once. Main thread.
namespace FunnelStepStartModel {
struct Source {
    QString key;
    QString symbol;
    QString title;
    QString description;
};
// "new", "template", "funnelHack" and "website", in reading order of the grid.
const QList<Source>& sources();

// The domain the domain field suggests and the funnel preview shows.
inline const QString kExampleDomain = QStringLiteral("deine-seite.de");
// The first row of every picker, standing for no choice.
inline const QString kChoose = QStringLiteral("Bitte wählen");
// The invitation to the maker's free guide.
QString guideText();
// The guide's page, tracked as coming from the funnel builder.
QUrl guideUrl();
// Hands the guide's page to the browser; false when nothing could be started.
bool openGuide();
// Shown instead of the scan picker while no project qualifies.
QString noScanHint();

// A project made by the funnel scan: its name begins with "Funnel-Hack", or its folder holds
// "funnelhack/funnel.json". Only the second asks the disk.
bool isScanCandidate(const Project& project);
// The candidates among `projects`, in store order.
QList<Project> scanCandidates(const QList<Project>& projects);
// The row a picker shows for a stored value: 0 ("Bitte wählen") when no option carries it,
// else the option's position plus one.
int pickerRow(const QStringList& values, const std::optional<QString>& stored);

// Sets `start.source` alone: a template or scan chosen earlier stays in the draft.
void chooseSource(FunnelDraft& draft, const QString& key);
// Starts afresh from the catalogue entry with `slug`, giving a typed name back to the fresh
// draft; nothing for a slug no entry carries.
void chooseTemplate(FunnelDraft& draft, const QList<PremiumStore::Vorlage>& catalogue, const QString& slug);
// Starts afresh from the candidate whose folder is `path`; nothing when none is.
void chooseScan(FunnelDraft& draft, const QList<Project>& candidates, const QString& path);
// Stores the address as typed, the empty text included.
void setWebsite(FunnelDraft& draft, const QString& address);
// Stores the folder and marks it as chosen by hand, so a later name leaves it alone.
void setFolder(FunnelDraft& draft, const QString& folder);
void setDomain(FunnelDraft& draft, const QString& domain);
}
