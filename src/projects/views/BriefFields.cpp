/*
 * Builds four labelled editors and keeps their parts in arrays indexed by the integer value of
 * Field. The constructor creates the rows through `field`, and setKind rewords them later without
 * touching their texts. A text change, typed or set by the owner, goes out through `edited`; for
 * the goal, the warning is brought up to date first.
 */
#include "BriefFields.h"
#include "FramedEditor.h"
#include "ui/views/SegmentedControl.h"
#include "ui/Brand.h"
#include "ui/views/BrandText.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
// This is the order on screen. Each value also serves as an array index and has to lie between 0
// and 3.
constexpr std::array kFields{BriefFields::Field::goal, BriefFields::Field::audience, BriefFields::Field::offer,
                             BriefFields::Field::doneWhen};
}

BriefFields::BriefFields(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const Field each : kFields) {
        column->addWidget(field(each));
        if (each == Field::goal) {
            warning = BrandText::label(BriefEditorModel::goalWarning, Brand::font(11), Brand::amber);
            warning->setObjectName(QStringLiteral("goalWarning"));
            warning->setWordWrap(true);
            column->addWidget(warning);
        }
    }
    // Has to follow the loop, which fills the arrays. `field` sets the labels but not the
    // placeholders, which come in here.
    setKind(kind);
    refreshWarning();
}

SegmentedControl* BriefFields::kindPicker(ProjectKind current)
{
    QStringList labels;
    for (const ProjectKind each : allCases<ProjectKind>())
        labels.append(ProjectKinds::label(each));
    auto* picker = new SegmentedControl(SegmentedControl::numbered(labels));
    // The value is the position as text, so the second kind is "1".
    picker->setValue(QString::number(allCases<ProjectKind>().indexOf(current)));
    picker->setObjectName(QStringLiteral("kind"));
    return picker;
}

QWidget* BriefFields::field(Field field)
{
    const int at = int(field);
    // The height is taken once, for the kind set at construction; setKind does not change it.
    const auto wording = BriefEditorModel::wording(field, kind);
    auto* row = new QWidget;
    // The label stays on its editor however much room the sheet has.
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    labels[at] = BrandText::label(wording.label, Brand::font(11.5), BrandText::secondary());
    column->addWidget(labels[at]);
    editors[at] = new FramedEditor(wording.height, 12);
    editors[at]->editor()->setObjectName(QStringLiteral("brief%1").arg(at));
    connect(editors[at]->editor(), &QPlainTextEdit::textChanged, this, [this, field] {
        if (field == Field::goal)
            refreshWarning();
        emit edited(field, text(field));
    });
    column->addWidget(editors[at]);
    rows[at] = row;
    return row;
}

QString BriefFields::text(Field field) const
{
    return editors[int(field)]->editor()->toPlainText();
}

void BriefFields::setText(Field field, const QString& text)
{
    // setPlainText resets the cursor and the undo history and fires textChanged. Skipping an equal
    // text spares the user that when the owner writes back what `edited` just gave it.
    if (this->text(field) != text)
        editors[int(field)]->editor()->setPlainText(text);
}

void BriefFields::setKind(ProjectKind kind)
{
    this->kind = kind;
    for (const Field each : kFields) {
        const auto wording = BriefEditorModel::wording(each, kind);
        labels[int(each)]->setText(wording.label);
        editors[int(each)]->editor()->setPlaceholderText(wording.placeholder);
    }
}

void BriefFields::setGoalOnly(bool goalOnly)
{
    // Hidden rows keep their texts, and text() still returns them.
    for (const Field each : {Field::audience, Field::offer, Field::doneWhen})
        rows[int(each)]->setVisible(!goalOnly);
}

void BriefFields::refreshWarning()
{
    warning->setVisible(BriefEditorModel::goalTooShort(text(Field::goal)));
}
