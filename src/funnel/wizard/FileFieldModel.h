#pragma once
#include <QString>
#include <QStringList>

// The file field's rules without widgets.
namespace FileFieldModel {
// Whether a dropped file's extension, lower-cased, is one of `types`.
bool accepts(const QString& path, const QStringList& types);
// The box's text: the hint when no file is set, else the path as the user sees it.
QString boxText(const QString& path);
}
