#pragma once
#include <QJsonObject>
#include <QString>

// One-line German summary of a tool call for logs, cards and the notch:
// the command of a shell tool, the file names of a patch, the file of an edit, and so on.
QString summarizeTool(const QString& toolName, const QJsonObject& input);
