#pragma once
#include "records/BuildStep.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

struct PipelineTask;
struct Project;

// The rules of the quality box "Qualitätsprüfung" of a handed-in task: what the quality gate
// left (its newest summary and verdict comments, the screenshots of the task's build step)
// and how big a screenshot is shown. Reads comments and files only; pure otherwise.
namespace QualityBoxModel {
inline const QString title = QStringLiteral("Qualitätsprüfung");
inline const QString screenshotTip = QStringLiteral("Klicken: in voller Größe öffnen");

// The newest comment that begins with "Automatische Qualitätsprüfung"; nothing without one.
std::optional<QString> checkSummary(const PipelineTask& task);
// The newest comment of the critic ("Unabhängige Kritik") or the test visitors ("Testbesucher").
std::optional<QString> verdict(const PipelineTask& task);

// The file names in ".nb/screens" that belong to a build step, phone before desktop.
QStringList screenshotNames(const std::optional<BuildStep>& step);
// Their full paths in the project's folder, only those that exist.
QStringList screenshots(const PipelineTask& task, const Project& project);

// Whether the file is a phone-width shot: its name, not its folder, ends in "-390.png".
bool isPhoneShot(const QString& path);
// The frame a screenshot fills: 150 × 290 for a phone shot, else 480 × 290.
QSize frame(const QString& path);
}
