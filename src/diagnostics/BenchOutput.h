#pragma once
#include <QString>
#include <QStringList>

// The line form of the benchmark modes, so two versions' outputs compare line by line.
namespace BenchOutput {
// ["a", "b"]: texts in straight double quotes, joined by ", "; [] when empty.
QString list(const QStringList& texts);
QString boolean(bool value);
// Prints the items joined by one blank and a line feed, at once.
void line(const QStringList& items);
}
