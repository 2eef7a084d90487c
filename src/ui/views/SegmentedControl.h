#pragma once
#include <QList>
#include <QString>
#include <QWidget>
#include <utility>

class QAbstractButton;
class QButtonGroup;

// A segmented picker: a row of checkable buttons in one exclusive group, each standing for a
// stored value. A value no segment stands for shows none checked.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    // (shown text, stored value) pairs, in order.
    using Segments = QList<std::pair<QString, QString>>;
    explicit SegmentedControl(const Segments& segments, QWidget* parent = nullptr);
    // Segments whose values are their positions "0", "1", …, for a pick among an enum's cases.
    static Segments numbered(const QStringList& labels);

    void setValue(const QString& value);
    // The checked segment's value; empty when none is checked.
    QString value() const;
    QAbstractButton* segment(const QString& value) const;

signals:
    // The user chose a segment.
    void picked(const QString& value);

private:
    QButtonGroup* group;
    Segments values;
};
