/*
 * Holds the steps of KeyedColumn::sync that need no template: removing widgets whose key is gone,
 * and moving the others to their index.
 */
#include "KeyedColumn.h"

#include <QSet>

void KeyedColumn::dropAllBut(const QStringList& keys)
{
    const QSet<QString> wanted(keys.begin(), keys.end());
    for (auto it = shown.begin(); it != shown.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        // Later: the widget may be the one whose button led here.
        column->removeWidget(it.value());
        it.value()->hide();
        it.value()->deleteLater();
        it = shown.erase(it);
    }
}

void KeyedColumn::place(QWidget* widget, int index)
{
    // Sync places from index 0 upwards, so few widgets move: turning A, B, C into C, A, B moves C
    // alone. A new widget has index -1 and is always inserted.
    if (column->indexOf(widget) == index)
        return;
    column->removeWidget(widget);
    column->insertWidget(index, widget);
}
