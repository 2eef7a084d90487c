#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

// A column of widgets keyed by id, in a given order: a new key gets a new widget, a key that
// stays keeps its widget (updated in place, so hover and scroll stay), a key gone drops its.
class KeyedColumn {
public:
    explicit KeyedColumn(QVBoxLayout* layout) : column(layout) {}

    // `make(i)` builds the widget of keys[i]; `update(widget, i)` refreshes a kept one.
    template <typename Make, typename Update>
    void sync(const QStringList& keys, Make make, Update update)
    {
        dropAllBut(keys);
        for (int i = 0; i < keys.size(); ++i) {
            QWidget* widget = shown.value(keys[i]);
            if (!widget) {
                widget = make(i);
                shown.insert(keys[i], widget);
            } else {
                update(widget, i);
            }
            place(widget, i);
        }
    }

    QWidget* widget(const QString& key) const { return shown.value(key); }
    bool isEmpty() const { return shown.isEmpty(); }

private:
    void dropAllBut(const QStringList& keys);
    void place(QWidget* widget, int index);

    QVBoxLayout* column;
    QHash<QString, QWidget*> shown;
};
