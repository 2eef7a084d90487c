/*
 * Tries the take-over of old data on files in a scratch folder, the removal of old hook entries on
 * a JSON object in memory, and the rules of dictation on small tables of input and expected
 * result. The hook check turns on a switch that the installer shares with the rest of the app and
 * turns it off again before judging the result. The last step loads the media module for real.
 */
#include "MigrationChecks.h"
#include "ScratchFolder.h"
#include "SelfTest.h"
#include "ui/Dictation.h"
#include "core/AtomicFile.h"
#include "core/JsonWriter.h"
#include "agents/CodexInstaller.h"
#include "agents/Installer.h"
#include "platform/LoadedModule.h"
#include "sessions/Migration.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace {
// Kept as exact bytes, because the check after the copy compares the old file with them byte for
// byte.
const QByteArray kV1Projects = R"({"projects":[{"id":"8F2B8A2E-0000-4000-8000-000000000001","name":"Alt","path":"/x",)"
                               R"("goal":"","created":"2026-11-01T10:00:00Z"}],"tasks":[]})";
const QString kProjects = QStringLiteral("projects.json");
constexpr double kLevelTolerance = 0.01;

// One Stop group holds two commands, one from version 1's folder and one of the user's own. Both
// sit in the same group, so a removal that dropped the whole group would lose the user's entry and
// be noticed.
QString hooksText()
{
    const QJsonObject hooks{
        {"hooks", QJsonObject{{"Stop", QJsonArray{QJsonObject{
                                           {"hooks", QJsonArray{QJsonObject{{"command", "/Users/x/.nubrik/nubrik-hook.sh"}},
                                                                QJsonObject{{"command", "eigenes"}}}}}}}}}};
    return QString::fromUtf8(JsonWriter::compact(CodexInstaller::stripped(hooks)));
}

// The first text is made with the switch as it stands, which has to be off, the second with it on.
// The switch is off again before the comparison, so it ends that way whatever the result.
bool v1HooksReplacedOnlyOnConnect()
{
    const QString kept = hooksText();
    Installer::setReplaceV1(true);
    const QString replaced = hooksText();
    Installer::setReplaceV1(false);
    const QString v1Home = QStringLiteral("/.nubrik/");
    return kept.contains(v1Home) && !replaced.contains(v1Home) && replaced.contains(QLatin1String("eigenes"));
}

// Each row holds the text so far, the spoken text and the expected result. Blanks around the
// spoken text go, one space joins the two, none is added after a line break or to an empty start,
// and spoken blanks alone change nothing.
bool mergesCleanly()
{
    const QList<std::tuple<QString, QString, QString>> rows{{"", " Hallo Welt ", "Hallo Welt"},
                                                            {"Baue eine Seite", "mit Kontaktformular.", "Baue eine Seite mit Kontaktformular."},
                                                            {"Zeile\n", "neu", "Zeile\nneu"},
                                                            {"bleibt", "  ", "bleibt"}};
    return std::all_of(rows.begin(), rows.end(), [](const auto& row) {
        const auto& [base, spoken, joined] = row;
        return Dictation::merge(base, spoken) == joined;
    });
}

// Tests the two ends of the scale, -50 dB as 0 and 0 dB as 1, with a small tolerance for rounding.
bool levelScaleFits()
{
    return std::abs(Dictation::levelOf(-50)) < kLevelTolerance && std::abs(Dictation::levelOf(0) - 1) < kLevelTolerance;
}

struct StopCase {
    double now;                      // seconds since the start
    std::optional<double> lastSpeech; // seconds since the start; none when nothing was heard
    bool stops;
};

// The rows in order: 0.5 s of silence goes on; 5 - 2 = 3 s is over 2.5 and stops; 5 s without any
// speech goes on; 9 s without speech is over 8 and stops; at 121 s the two minutes are over,
// though speech ended just 0.5 s ago.
bool stopRuleFits()
{
    const QList<StopCase> cases{{1, 0.5, false}, {5, 2, true}, {5, std::nullopt, false}, {9, std::nullopt, true}, {121, 120.5, true}};
    return std::all_of(cases.begin(), cases.end(), [](const StopCase& c) {
        // Without speech this counts from the start. In the third row that gives 5 s, more than
        // the 2.5 s of silence allowed after speech, so the rule needs the separate flag that says
        // whether anything was heard.
        const double sinceSpeech = c.now - c.lastSpeech.value_or(0);
        return Dictation::shouldStop(true, c.lastSpeech.has_value(), c.now, sinceSpeech) == c.stops;
    });
}
}

void MigrationChecks::takeOver()
{
    {
        const ScratchFolder base(QStringLiteral("nb-mig-"), ScratchFolder::Name::fullUuid);
        const QString old = base.file(QStringLiteral("alt"));
        const QString home = base.file(QStringLiteral("neu"));
        const QString broken = base.file(QStringLiteral("kaputt"));
        const QString empty = base.file(QStringLiteral("leer"));
        // The target of the first copy is left out here, so that copy starts without a target
        // folder.
        for (const QString& folder : {old, broken, empty})
            QDir().mkpath(folder);
        AtomicFile::write(old + QLatin1Char('/') + kProjects, kV1Projects);
        Migration::copyData(old, home);

        SelfTest::check(AtomicFile::read(old + QLatin1Char('/') + kProjects) == kV1Projects, QStringLiteral("Version 1 bleibt unverändert"));
        // The refusal also shows that the first copy, whose result is not looked at, did put data
        // there.
        SelfTest::check(!Migration::copyData(old, home), QStringLiteral("vorhandene Daten werden nie überschrieben"));
        // Cut-off JSON. The target starts without a project file, so one found there could only
        // come from this copy.
        AtomicFile::write(broken + QLatin1Char('/') + kProjects, "{kaputt");
        Migration::copyData(broken, empty);
        SelfTest::check(!QFileInfo::exists(empty + QLatin1Char('/') + kProjects), QStringLiteral("unlesbare Daten werden nicht übernommen"));
    }
    SelfTest::check(v1HooksReplacedOnlyOnConnect(), QStringLiteral("Version-1-Hooks werden nur beim Verbinden ersetzt, eigene bleiben"));
}

void MigrationChecks::dictation()
{
    SelfTest::check(mergesCleanly(), QStringLiteral("diktierter Text wird sauber angehängt"));
    SelfTest::check(levelScaleFits(), QStringLiteral("Pegel: −50 dB … 0 dB → 0 … 1"));
    SelfTest::check(stopRuleFits(), QStringLiteral("Stopp nach 2,5 s Stille, 8 s ohne Sprache oder 2 Minuten"));
    // As a dictation or a scan video loads it on first use.
    SelfTest::check(LoadedModule::load(QStringLiteral("media")), QStringLiteral("Medienmodul (Mikrofon, Videos) lädt"));
}
