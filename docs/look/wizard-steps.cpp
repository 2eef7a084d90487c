// Renders docs/look/wizard-start.png (the start step with a catalogue template chosen, a
// typed name and the folder's status line), docs/look/wizard-type.png (the type step of a
// webinar with one page switched off), docs/look/brief-strength.png (the strength meter of a
// half-filled briefing) and docs/look/wizard-tech.png (the technique panel with the framework
// installed), each over a demo draft that is never saved.
#include "LookApp.h"
#include "projects/FrameworkStore.h"
#include "projects/PremiumStore.h"
#include "funnel/model/FunnelDraft.h"
#include "projects/FunnelType.h"
#include "funnel/wizard/FunnelStepStartModel.h"
#include "funnel/wizard/FunnelStepTypeModel.h"
#include "funnel/wizard/views/BriefStrength.h"
#include "funnel/wizard/views/FunnelStepStart.h"
#include "funnel/wizard/views/FunnelStepTech.h"
#include "funnel/wizard/views/FunnelStepType.h"

#include <QFile>
#include <QFileInfo>

namespace {
// Takes one draft through four stages: a helper changes it, the matching view is saved, and the
// next helper builds on what is already there, so moving a step changes the later pictures. Saving
// drafts is switched off first, and the catalogue and the framework's version file are on disk
// before the views that depend on them are made. The exit code is 0 only when all four pictures
// were saved.
const QByteArray kCatalogue = R"({"vorlagen": [
  {"slug": "yoga-retreat", "titel": "Retreat mit Anmeldung", "kategorie": "funnel", "nische": "Yoga", "kurz": "", "md": ""},
  {"slug": "coach", "titel": "Coach-Freebie", "kategorie": "leadpage", "nische": "Coaching", "kurz": "", "md": ""}
]})";

// Opening a file for writing doesn't create missing folders, so they are made first. A write that
// stores fewer bytes than given counts as a failure.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void templateStart(FunnelDraft& draft, const PremiumStore& catalogue)
{
    draft.setName(QStringLiteral("Yoga-Retreat Frühling"));
    FunnelStepStartModel::chooseSource(draft, QStringLiteral("template"));
    // The slug has to match an entry of kCatalogue, since the template is picked from the list
    // passed in.
    FunnelStepStartModel::chooseTemplate(draft, catalogue.vorlagen(), QStringLiteral("yoga-retreat"));
    FunnelStepStartModel::setDomain(draft, QStringLiteral("yoga-fruehling.de"));
}

void webinarPages(FunnelDraft& draft)
{
    // The type comes first, because the two calls after it address pages of the webinar: one by
    // the number 3, one by the key "anmeldung". The member pointer selects which text of that page
    // is set.
    draft.setType(FunnelType::webinar);
    FunnelStepTypeModel::setEnabled(draft, 3, false);
    FunnelStepTypeModel::setPageText(draft, QStringLiteral("anmeldung"), &FunnelConfig::Page::goal,
                                     QStringLiteral("Platz im Frühlings-Retreat reservieren"));
}

void halfBriefing(FunnelDraft& draft)
{
    // Works on a copy, so the draft sees the four answers together in one setConfig(). Price and
    // company are not set here, which keeps the briefing incomplete for the meter.
    FunnelConfig c = draft.config();
    c.content.offer = QStringLiteral("Ein Wochenende Yoga und Stille am See, für Einsteiger und Geübte, mit Vollpension");
    c.content.audience = QStringLiteral("Berufstätige aus der Stadt, die ein ruhiges Wochenende suchen");
    c.content.outcome = QStringLiteral("Erholt und mit einer eigenen Morgenroutine zurück");
    c.content.whatsappNumber = QStringLiteral("+49 170 0000000");
    draft.setConfig(c);
}

void frameworkTech(FunnelDraft& draft)
{
    FunnelConfig c = draft.config();
    // The values are assigned by position, so the order of the fields in the tech struct matters,
    // and the call replaces all of it.
    c.tech = {QStringLiteral("claude"), true, QStringLiteral("vercel"), false};
    draft.setConfig(c);
}
}

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);
    FunnelDraft::persist = false;
    writeFile(PremiumStore::cachePath(), kCatalogue);
    writeFile(FrameworkStore::root() + QStringLiteral("/VERSION"), "1.4.0\n");
    // The shared store is told to read again after the version file is written, so an earlier
    // reading can't leave the framework looking absent.
    FrameworkStore::shared().reload();
    PremiumStore catalogue;
    FunnelDraft draft;

    templateStart(draft, catalogue);
    const bool start = look.saveFramed(new FunnelStepStart(draft, catalogue), 720,
                                       LookApp::Height::atLeastHint, QStringLiteral("wizard-start.png"));
    webinarPages(draft);
    const bool type = look.saveFramed(new FunnelStepType(draft), 720,
                                      LookApp::Height::atLeastHint, QStringLiteral("wizard-type.png"));
    halfBriefing(draft);
    const bool meter = look.saveFramed(new BriefStrength(draft), 360,
                                       LookApp::Height::atLeastHint, QStringLiteral("brief-strength.png"));
    frameworkTech(draft);
    const bool tech = look.saveFramed(new FunnelStepTech(draft), 620,
                                      LookApp::Height::atLeastHint, QStringLiteral("wizard-tech.png"));
    // All four results are known by now, so one failed picture doesn't stop the others from being
    // written.
    return start && type && meter && tech ? 0 : 1;
}
