#pragma once
#include <QString>

enum class BuildStep;

// The design starting point prepared in a project folder.
namespace BasePrep {
// The prompt section for a build step on a template design base; empty otherwise.
QString notes(BuildStep step, const QString& projectPath);
}
