#pragma once
#include "records/Project.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

class ProjectStore;

// "Als Idee merken": text selected in any program becomes a quick idea in a project the user
// picks. The rules of the entry and of its dialog; the dialog only shows them. Main thread only.
namespace SelectionIdea {
inline const QString kTitle = QStringLiteral("Als Idee merken");
inline const QString kNoText = QStringLiteral("Kein Text markiert");
inline const QString kNoProject = QStringLiteral("Noch kein Projekt angelegt");
constexpr int kPreviewLimit = 200;

// Why nothing can be filed: no text after trimming, or no active project; nothing when it can.
std::optional<QString> refusal(const QString& text, const ProjectStore& projects);
// What the dialog shows of the trimmed text: at most 200 characters, then " …".
QString preview(const QString& text);
// The projects to pick from, in the store's order; the first is preselected.
QList<Project> choices(const ProjectStore& projects);
// Files the whole trimmed text in the project; false (nothing filed) for blank text or a
// project that is gone or archived by now.
bool file(const QString& text, const std::optional<QUuid>& project);
}
