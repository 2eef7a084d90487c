#pragma once
#include <QString>
#include <QStringList>

struct FunnelConfig;
class FunnelDraft;

// The material field's rules: the chosen photos and documents as absolute paths in the depth
// entry "material", one per line; the project writer copies them later. Main thread.
namespace MaterialFieldModel {
inline const QString kKey = QStringLiteral("material");

// The entry split at line feeds, empty pieces dropped, order kept; nothing else is changed.
QStringList files(const FunnelConfig& config);
// Stores the list; an empty one removes the key. A document without depth map gets one.
void set(FunnelDraft& draft, const QStringList& paths);
// `existing` followed by the picked paths it does not hold yet, in the panel's order.
QStringList appended(const QStringList& existing, const QStringList& picked);
// The file panel with several files allowed; cancelled or without a panel nothing changes.
void add(FunnelDraft& draft);
// Drops every entry equal to `path`.
void remove(FunnelDraft& draft, const QString& path);
// The last component of a path, as a row shows it.
QString fileName(const QString& path);
}
