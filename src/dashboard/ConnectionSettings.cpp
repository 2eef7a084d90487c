/*
 * Sets up and removes the agents' hooks and words the results in German for the user. The Claude
 * calls do their work at once and return the finished line. Codex goes through three steps
 * instead: codexSetUp or codexRemoval makes a job, runCodexJob runs it and turns exceptions into
 * data, and codexRun words that outcome. No state is kept between calls.
 */
#include "ConnectionSettings.h"

#include "core/NubrikError.h"
#include "agents/Installer.h"

#include <QFileInfo>

namespace {
QString failure(const QString& description)
{
    return QStringLiteral("Fehler: ") + description;
}

const QString kDone = QStringLiteral("Erledigt.");
}

QString ConnectionSettings::stateText(bool installed)
{
    return installed ? QStringLiteral("Eingerichtet") : QStringLiteral("Nicht eingerichtet");
}

QString ConnectionSettings::claudeCaption()
{
    const QString caption = QStringLiteral("Änderungen gelten für neu gestartete Claude-Sitzungen.");
    if (!QFileInfo::exists(Installer::backupPath()))
        return caption;
    return caption + QStringLiteral(" Eine Sicherung liegt unter ~/.claude/settings.json.nubrik2-backup.");
}

QString ConnectionSettings::codexCaption()
{
    // Either file is enough: an existing hooks.json holds entries that can be backed up, and a
    // backup shows that there once was one. With neither, the caption says the file will be
    // created.
    const bool backedUp = QFileInfo::exists(CodexInstaller::backupPath()) || QFileInfo::exists(CodexInstaller::hooksPath());
    const QString file = backedUp ? QStringLiteral("eigene Einträge bleiben, Sicherung: hooks.json.nubrik2-sicherung")
                                  : QStringLiteral("die Datei gibt es noch nicht, NUBRIK legt sie an");
    return QStringLiteral("Trägt Hooks in ~/.codex/hooks.json ein (") + file
           + QStringLiteral(") und markiert nur die NUBRIK-Einträge in Codex als vertrauenswürdig. "
                            "Gilt für neu gestartete Codex-Sitzungen.");
}

QString ConnectionSettings::setUpTitle(bool installed)
{
    return installed ? QStringLiteral("Neu einrichten") : QStringLiteral("Einrichten");
}

QString ConnectionSettings::setUpClaude()
{
    try {
        // Only a NubrikError becomes a result line here; other exceptions pass on to the caller.
        // The status line note is asked for after the install has succeeded.
        Installer::install();
    } catch (const NubrikError& error) {
        return failure(error.message);
    }
    const auto note = Installer::ownStatusLineNote();
    return note ? kDone + QLatin1Char(' ') + *note : kDone;
}

QString ConnectionSettings::removeClaude()
{
    try {
        Installer::uninstall();
    } catch (const NubrikError& error) {
        return failure(error.message);
    }
    return kDone;
}

ConnectionSettings::CodexJob ConnectionSettings::codexSetUp()
{
    return [] {
        // The scripts go first: if that step throws, no hook entry is written that would call
        // them. The lambda captures nothing, so it depends on no object of the page.
        Installer::installScripts();
        return std::optional(CodexInstaller::installHooks(Installer::codexHookCommand()));
    };
}

ConnectionSettings::CodexJob ConnectionSettings::codexRemoval()
{
    return []() -> std::optional<CodexInstaller::TrustResult> {
        CodexInstaller::uninstall();
        return std::nullopt;
    };
}

ConnectionSettings::CodexOutcome ConnectionSettings::runCodexJob(const CodexJob& job)
{
    try {
        return {job(), std::nullopt};
    } catch (const NubrikError& error) {
        return {std::nullopt, error.message};
    } catch (const std::exception& error) {
        // Other standard exceptions are turned into text too, so that they don't leave the thread
        // the job runs on.
        return {std::nullopt, QString::fromUtf8(error.what())};
    }
}

QString ConnectionSettings::codexRun(const CodexOutcome& outcome)
{
    if (outcome.error)
        return failure(*outcome.error);
    // No error and no result means a removal, since a setup that ends normally returns a trust
    // result.
    if (!outcome.result)
        return QStringLiteral("Entfernt.");
    const CodexInstaller::TrustResult& result = *outcome.result;
    // With ours 3 and trusted 3 the setup is complete; 3 and 2 gives the "aber" line. Without the
    // test for at least one hook, 0 of 0 would count as success.
    if (result.ours >= 1 && result.trusted == result.ours && !result.error)
        return QStringLiteral("Erledigt: %1 Hooks eingerichtet und vertrauenswürdig.").arg(result.ours);
    return QStringLiteral("Eingetragen, aber: ") + result.error.value_or(QStringLiteral("nicht alle Hooks vertrauenswürdig"))
           + QStringLiteral(" – in Codex mit /hooks prüfen.");
}

QString ConnectionSettings::karvexStatus(const QString& path)
{
    const QFileInfo info(path);
    // isFile is needed besides isExecutable because a directory can carry the execute permission
    // as well.
    return !path.isEmpty() && info.isFile() && info.isExecutable() ? QStringLiteral("Gefunden")
                                                                     : QStringLiteral("Nicht gefunden");
}
