/*
 * Keeps two lists of widgets in step with the Lessons store: cards for proposed rules and rows for
 * active ones. The buttons change only the store, whose changed signal runs refresh, and refresh
 * passes both lists through sync. sync matches widgets to rules by id, so a rule that stays keeps
 * its widget, while a rule that moves from proposed to active loses its card and gets a row.
 * Whether the group is open is held in the checked state of its button.
 */
#include "LessonsBox.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandCard.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandText.h"
#include "funnel/assist/LessonsBoxModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr qreal kRuleSize = 13;
constexpr qreal kGroupSize = 12.5;
constexpr int kIconSize = 14;

QLabel* ruleText(const QString& text, qreal size)
{
    auto* label = BrandText::label(text, Brand::font(size), Brand::text);
    label->setWordWrap(true);
    return label;
}

QLabel* symbol(const QString& name, const QColor& color)
{
    auto* label = new QLabel;
    label->setPixmap(Symbols::icon(name, kIconSize, color).pixmap(kIconSize, kIconSize));
    return label;
}
}

// rows is installed on groupList by its initialiser, so groupList has to stay declared before it.
LessonsBox::LessonsBox(Lessons& lessons, QWidget* parent)
    : QWidget(parent), l(lessons), cards(new QVBoxLayout), group(new QToolButton(this)), groupList(new QWidget(this)),
      rows(new QVBoxLayout(groupList))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(BrandText::label(LessonsBoxModel::title, Brand::font(15, QFont::Bold), Brand::text));
    auto* explanation = BrandText::label(LessonsBoxModel::explanation, Brand::font(12), BrandText::secondary());
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    cards->setSpacing(8);
    column->addLayout(cards);

    group->setCheckable(true);
    group->setAutoRaise(true);
    group->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    group->setFont(Brand::font(kGroupSize));
    BrandText::setColor(group, Brand::text);
    column->addWidget(group);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    column->addWidget(groupList);
    // The group starts closed; its state is the box's own and is not kept.
    groupList->hide();
    // toggled fires for clicks and for setChecked alike, so the list and the arrow follow the
    // button whichever way it changes.
    connect(group, &QToolButton::toggled, this, [this](bool open) {
        groupList->setVisible(open);
        group->setIcon(Symbols::icon(open ? u"chevron.down"_symbol : u"chevron.right"_symbol, kIconSize,
                                     Brand::subtle));
    });
    // The button starts unchecked and toggled has not fired yet, so the closed arrow is set by
    // hand.
    group->setIcon(Symbols::icon(u"chevron.right"_symbol, kIconSize, Brand::subtle));

    connect(&l, &Lessons::changed, this, &LessonsBox::refresh);
    refresh();
}

void LessonsBox::refresh()
{
    // Shown again only where it hid itself: made without a parent, showing would open a window.
    if (!LessonsBoxModel::shown(l))
        hide();
    else if (isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide))
        show();
    sync(l.proposals(), shownCards, cards, &LessonsBox::card);
    sync(l.active(), shownRows, rows, &LessonsBox::row);
    const auto label = LessonsBoxModel::groupLabel(l);
    group->setVisible(label.has_value());
    group->setText(label.value_or(QString()));
    // The list needs both a label and an open group. The checked state is not touched here, so a
    // group that was open before it disappeared comes back open.
    groupList->setVisible(label && group->isChecked());
}

// Works on either list: shown and column say which one, and make is the member function that
// builds a missing widget. Rule ids have to be distinct, since both hashes use them as keys.
void LessonsBox::sync(const QList<Lessons::Rule>& rules, QHash<QUuid, QWidget*>& shown, QVBoxLayout* column,
                      QWidget* (LessonsBox::*make)(const Lessons::Rule&))
{
    // take moves the widgets that stay out of shown, so whatever is left there belongs to rules
    // that are gone. With A and B shown and the rules B and C, B is taken over, C is made and A
    // remains to be dropped.
    QHash<QUuid, QWidget*> kept;
    for (const Lessons::Rule& rule : rules)
        kept.insert(rule.id, shown.contains(rule.id) ? shown.take(rule.id) : (this->*make)(rule));
    // A rule's button may be the sender right now: its widget goes once the click is over.
    for (QWidget* gone : std::as_const(shown)) {
        // deleteLater waits for the event loop, so the widget is taken out of the layout and
        // hidden now to vanish without delay.
        column->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    // A hash has no order. Taking each widget out and appending it again puts the column into the
    // order of rules, for kept and new widgets alike.
    for (const Lessons::Rule& rule : rules) {
        column->removeWidget(kept.value(rule.id));
        column->addWidget(kept.value(rule.id));
    }
    shown = kept;
}

QWidget* LessonsBox::card(const Lessons::Rule& rule)
{
    auto* frame = new BrandCard(this);
    auto* line = new QHBoxLayout(frame);
    line->setContentsMargins(10, 10, 10, 10);
    line->setSpacing(8);
    line->addWidget(symbol(u"lightbulb"_symbol, Brand::amber));
    line->addWidget(ruleText(rule.text, kRuleSize), 1);
    auto* keep = new BrandPrimaryButton(QStringLiteral("Merken"), frame);
    keep->setCompact(true);
    auto* reject = new QPushButton(QStringLiteral("Nein"), frame);
    reject->setFont(Brand::font(11));
    line->addWidget(keep);
    line->addWidget(reject);
    // The rule is captured by value, so the click does not depend on the list this card was built
    // from. Accepting it can make the store emit changed and retire this card while its button is
    // still handling the click.
    connect(keep, &QPushButton::clicked, this, [this, rule] { l.accept(rule); });
    connect(reject, &QPushButton::clicked, this, [this, rule] { l.remove(rule); });
    return frame;
}

QWidget* LessonsBox::row(const Lessons::Rule& rule)
{
    auto* entry = new QWidget(groupList);
    auto* line = new QHBoxLayout(entry);
    line->setContentsMargins(0, 3, 0, 3);
    line->addWidget(ruleText(rule.text, kGroupSize), 1);
    auto* trash = new QToolButton(entry);
    trash->setAutoRaise(true);
    trash->setIcon(Symbols::icon(u"trash"_symbol, kIconSize, Brand::subtle));
    trash->setToolTip(LessonsBoxModel::deleteTip);
    line->addWidget(trash);
    connect(trash, &QToolButton::clicked, this, [this, rule] { l.remove(rule); });
    return entry;
}
