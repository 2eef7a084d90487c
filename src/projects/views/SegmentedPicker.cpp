/*
 * Lays out one checkable button per label and lets a QButtonGroup keep the choice exclusive. The
 * group is the sole store of the choice: a label's index serves as its button id, so current(),
 * button() and picked() speak of the same numbers.
 */
#include "SegmentedPicker.h"
#include "app/Brand.h"
#include "app/views/BrandText.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

SegmentedPicker::SegmentedPicker(const QStringList& labels, int current, QWidget* parent)
    : QWidget(parent), group(new QButtonGroup(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < labels.size(); ++i) {
        auto* button = new QPushButton(labels.at(i));
        button->setCheckable(true);
        button->setAutoDefault(false);
        // The shared style draws checked buttons like the others; the chosen one shows in lime.
        connect(button, &QPushButton::toggled, button,
                [button](bool on) { BrandText::setColor(button, on ? Brand::lime : Brand::text); });
        // Must follow the connect above, since checking the button emits toggled, which gives the
        // starting choice its colour. The other buttons do not change state here and so emit
        // nothing.
        button->setChecked(i == current);
        group->addButton(button, i);
        row->addWidget(button);
    }
    row->addStretch();
    // idClicked reports clicks and not setChecked, so the starting choice sends no picked.
    // Clicking the button already chosen does send it again.
    connect(group, &QButtonGroup::idClicked, this, &SegmentedPicker::picked);
}

int SegmentedPicker::current() const
{
    // Gives -1 while no button is checked, as when the starting index lies outside the labels.
    return group->checkedId();
}

QAbstractButton* SegmentedPicker::button(int index) const
{
    // Null for an index without a button.
    return group->button(index);
}
