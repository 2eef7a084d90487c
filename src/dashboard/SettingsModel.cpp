/*
 * Translates between the controls of a settings page and the stored settings. Slider positions and
 * seconds are converted by two functions that share the limits from the header. Switches and the
 * projects folder are read through the classes that use them and written directly to Defaults
 * under those classes' keys, so page and program can't disagree about a key. Favourites go through
 * the store instead.
 */
#include "SettingsModel.h"

#include "runs/BackgroundRuns.h"
#include "maker/MakerSite.h"
#include "projects/ProjectRoot.h"
#include "projects/QualityCheck.h"
#include "sessions/Store.h"

#include <cmath>

int SettingsModel::sliderPosition(double seconds)
{
    // NaN and both infinities become the minimum, because rounding them to an integer would give
    // no usable position.
    const double clamped = std::isfinite(seconds) ? qBound(double(kMinSeconds), seconds, double(kMaxSeconds)) : kMinSeconds;
    // 120 s gives 105 / 15 = 7; 130 s gives 7.67 and thus 8, the position for 135 s.
    return int(std::lround((clamped - kMinSeconds) / kStepSeconds));
}

int SettingsModel::secondsAt(int position)
{
    // The highest position is 525 / 15 = 35. Position 7 gives 15 + 105 = 120 s, and 99 is held at
    // 35, which is 540 s.
    return kMinSeconds + qBound(0, position, (kMaxSeconds - kMinSeconds) / kStepSeconds) * kStepSeconds;
}

QString SettingsModel::timeoutLabel(double seconds)
{
    // Not clamped to the slider's range: a stored 130.9 reads "130 s" although the slider stands
    // at 135.
    const qint64 whole = std::isfinite(seconds) ? qint64(std::trunc(seconds)) : 0;
    return QStringLiteral("An Terminal übergeben nach %1 s").arg(whole);
}

QList<SettingsModel::Option> SettingsModel::visibilityOptions()
{
    // The German text is for the picker; the short English word beside it is the option's value
    // and must not be translated.
    return {{QStringLiteral("Immer"), QStringLiteral("always")},
            {QStringLiteral("Nur wenn Sitzungen laufen"), QStringLiteral("active")},
            {QStringLiteral("Aus (nur Leisten-Symbol)"), QStringLiteral("off")}};
}

QList<SettingsModel::Option> SettingsModel::approvalOptions()
{
    return {{QStringLiteral("Nur Hinweis unter der Notch"), QStringLiteral("peek")},
            {QStringLiteral("Notch aufklappen"), QStringLiteral("expand")}};
}

bool SettingsModel::runInBackground()
{
    return BackgroundRuns::enabled();
}

void SettingsModel::setRunInBackground(bool on)
{
    Defaults::shared().set(BackgroundRuns::kRunInBackground, on);
}

bool SettingsModel::autoQualityCheck()
{
    return QualityCheck::enabled();
}

void SettingsModel::setAutoQualityCheck(bool on)
{
    Defaults::shared().set(QualityCheck::kEnabled, on);
}

QString SettingsModel::projectRoot()
{
    return ProjectRoot::path();
}

void SettingsModel::setProjectRoot(const QString& folder)
{
    // Trimming serves only this test; a folder that isn't blank is stored exactly as typed.
    if (folder.trimmed().isEmpty())
        Defaults::shared().remove(ProjectRoot::kSetting);
    else
        Defaults::shared().set(ProjectRoot::kSetting, folder);
}

void SettingsModel::removeFavorite(Store& store, const QString& folder)
{
    // Works on a copy and writes the whole list back, even when the folder wasn't in it.
    QStringList kept = store.favorites();
    kept.removeAll(folder);
    store.setFavorites(kept);
}

QString SettingsModel::runsCaption()
{
    return QStringLiteral("Claude Code und Codex arbeiten unsichtbar. Verlauf, Nachfragen und Stoppen im Fenster "
                          "„Agenten-Verlauf“ (Strg+Umschalt+L). „Claude öffnen“ ohne Auftrag öffnet weiterhin das Terminal.");
}

QString SettingsModel::notchCaption()
{
    return QStringLiteral("Aufklappen per Maus oben in der Mitte oder Klick, zuklappen mit Esc. Kurzbefehl: Strg+Umschalt+J.");
}

QString SettingsModel::approvalCaption()
{
    return QStringLiteral("So lange wartet eine Freigabe in der Notch. Danach fragt Claude Code bzw. Codex wie gewohnt im Terminal.");
}

QString SettingsModel::projectsCaption()
{
    return QStringLiteral("Neue Projekte, Projektvorlagen und Funnel-Hacks landen dort jeweils in einem eigenen "
                          "Unterordner. Bestehende Projekte bleiben, wo sie sind.");
}

QString SettingsModel::tickerCaption()
{
    return QStringLiteral("Dezente Leiste unten in der aufgeklappten Notch. Drüberfahren hält sie an, ein Klick öffnet ")
           + MakerSite::domain() + QLatin1Char('.');
}
