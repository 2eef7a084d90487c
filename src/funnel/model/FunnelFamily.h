#pragma once
#include <QString>
#include <QStringList>

// The design shared by funnel variants: which files make a funnel's finished design, whether a
// folder holds one, and copying it into a variant's folder. Blocking file work, any thread.
namespace FunnelFamily {
// The design's files and folders, relative to a funnel folder, in copy order.
const QStringList& parts();
// Whether "DESIGN.md", "tokens.css" and "stil/muster.html" all exist in `folder`.
bool hasDesign(const QString& folder);
// Copies each part that `from` has and `to` lacks; never replaces or merges into what `to`
// holds. Failures are skipped silently: a missing part leaves the design step open.
void copyDesign(const QString& from, const QString& to);
// Copies a file, or a folder with its contents, to `target`, which must not exist. Links are
// neither followed nor copied. False when anything could not be copied.
bool copyEntry(const QString& source, const QString& target);
}
