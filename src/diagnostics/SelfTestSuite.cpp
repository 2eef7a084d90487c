/*
 * Keeps the check sections in one ordered table and runs them one after the other in the same
 * process. The sections share the tally and, from the first store section on, the project store
 * with saving switched off, so their order is part of the test. Nothing here ends the process or
 * sums up the results.
 */
#include "SelfTestSuite.h"
#include "AgentContextChecks.h"
#include "BackgroundRunChecks.h"
#include "BuildStepChecks.h"
#include "CodexChecks.h"
#include "DoubleStartChecks.h"
#include "FunnelChecks.h"
#include "FunnelHackChecks.h"
#include "LaunchChecks.h"
#include "MigrationChecks.h"
#include "PreviewChecks.h"
#include "QualityGateChecks.h"
#include "QuietDisplayChecks.h"
#include "SelfTest.h"
#include "ServerChecks.h"
#include "projects/ProjectStore.h"

namespace {
// From here on the sections work on the shared project store; the last of them puts it
// back and switches saving on again.
constexpr int kFirstStoreSection = 6;
}

const QList<SelfTestSuite::Section>& SelfTestSuite::sections()
{
    // The numbers are what `run` compares, so they have to rise with the position in the table.
    static const QList<Section> table{
        {1, "Lokaler Server", ServerChecks::run},
        {2, "Codex-Hooks verarbeiten", CodexChecks::hookEvents},
        {3, "Codex-hooks.json", CodexChecks::hooksFile},
        {4, "Codex-Limits", CodexChecks::limits},
        {5, "Startbefehle", LaunchChecks::commands},
        {6, "Funnel-Builder", FunnelChecks::run},
        {7, "KI-Agenten", LaunchChecks::agents},
        {8, "Ruhige Anzeige", QuietDisplayChecks::run},
        {9, "Funnel-Hack: Schriften und Funnel-Typ", FunnelHackChecks::run},
        {10, "Agent-Kontext", AgentContextChecks::run},
        {11, "Hintergrund-Läufe", BackgroundRunChecks::run},
        {12, "Stufen und Briefing", BuildStepChecks::run},
        {13, "Vorschau", PreviewChecks::preview},
        {14, "Online stellen", PreviewChecks::publishing},
        {15, "Qualitätsprüfung", QualityGateChecks::run},
        {16, "Doppelstart-Schutz", DoubleStartChecks::run},
        {17, "Umstieg von Version 1", MigrationChecks::takeOver},
        {18, "Spracheingabe", MigrationChecks::dictation},
    };
    return table;
}

void SelfTestSuite::run()
{
    SelfTest::title(QStringLiteral("NUBRIK Selbsttest"));
    for (const Section& section : sections()) {
        // Stands before the test for a body, so saving goes off even if that section has none.
        // Only the equal number triggers it: a section placed earlier still runs with saving as it
        // was.
        if (section.number == kFirstStoreSection)
            ProjectStore::persist = false;
        if (!section.body)
            continue;
        SelfTest::title(QString::fromUtf8(section.title));
        section.body();
    }
}
