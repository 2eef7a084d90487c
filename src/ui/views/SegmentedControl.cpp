/*
 * Builds one button per segment and gives each its position as its id in the group, so an id is
 * also an index into the stored values. Clicks travel from id to value and out through picked,
 * while setValue goes the other way, from value to button. The group itself holds the selection;
 * no copy of it is kept.
 */
#include "SegmentedControl.h"
#include "ui/Brand.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

namespace {
QString segmentStyle()
{
    // The fifth colour stands in twice, so a checked segment's border vanishes into its fill.
    return QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; padding: 4px 10px; }"
                          "QPushButton:checked { color: %4; background: %5; border-color: %5; }")
        .arg(Brand::muted.name(), Brand::card.name(), Brand::border.name(), Brand::onLime.name(), Brand::lime.name());
}
}

SegmentedControl::SegmentedControl(const Segments& segments, QWidget* parent)
    : QWidget(parent), group(new QButtonGroup(this)), values(segments)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    group->setExclusive(true);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        auto* button = new QPushButton(segments[i].first, this);
        button->setCheckable(true);
        button->setFont(Brand::font(12));
        button->setStyleSheet(segmentStyle());
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(button, int(i));
        row->addWidget(button);
    }
    // Only clicks reach this, also one on the segment already checked; setValue checks buttons
    // without emitting picked, so showing a stored value doesn't report it back as a choice.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { Q_EMIT picked(values[id].second); });
}

SegmentedControl::Segments SegmentedControl::numbered(const QStringList& labels)
{
    Segments segments;
    for (qsizetype i = 0; i < labels.size(); ++i)
        segments.append({labels[i], QString::number(i)});
    return segments;
}

void SegmentedControl::setValue(const QString& value)
{
    if (QAbstractButton* button = segment(value)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; unchecking all needs the group open.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

QString SegmentedControl::value() const
{
    // The group answers -1 when no button is checked, which must not be used as an index.
    const int id = group->checkedId();
    return id < 0 ? QString() : values[id].second;
}

QAbstractButton* SegmentedControl::segment(const QString& value) const
{
    // Where two segments share a value, the first one wins.
    for (qsizetype i = 0; i < values.size(); ++i)
        if (values[i].second == value)
            return group->button(int(i));
    return nullptr;
}
