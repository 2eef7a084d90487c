/*
 * Lays out the greeting once and then keeps only its variable parts current: the news row and the
 * chips. Both FeedStore::changed and LiveEvents::changed lead to refresh(), which asks
 * PersonaWelcomeModel what to show, while openNews() asks it again when the row is clicked. The
 * feed and the live events are held by reference and must outlive the widget.
 */
#include "PersonaWelcome.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandText.h"
#include "core/AppEvents.h"
#include "ui/DashboardSelection.h"
#include "maker/FeedStore.h"
#include "maker/LiveEvents.h"
#include "maker/PersonaWelcomeModel.h"
#include "maker/views/PersonaAvatar.h"
#include "maker/views/PersonaChip.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

// Delegates to the other constructor with the shared stores, so both ways of creating the widget
// build the same layout.
PersonaWelcome::PersonaWelcome(QWidget* parent)
    : PersonaWelcome(FeedStore::shared(), LiveEvents::shared(), parent)
{
}

PersonaWelcome::PersonaWelcome(FeedStore& feedStore, LiveEvents& liveEvents, QWidget* parent)
    : QWidget(parent)
    , feed(feedStore)
    , live(liveEvents)
    , news(new QToolButton)
    , chipRow(new QHBoxLayout)
{
    setObjectName(QStringLiteral("personaWelcome"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addStretch();
    column->addWidget(new PersonaAvatar(54, true), 0, Qt::AlignHCenter);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(3);
    auto* title = BrandText::label(QStringLiteral("Bereit, wenn du es bist."), Brand::font(15, QFont::Bold), Brand::text);
    auto* line = BrandText::label(QStringLiteral("Keine aktive Claude-Sitzung"), Brand::font(11.5), Brand::subtle);
    for (auto* label : {title, line}) {
        label->setAlignment(Qt::AlignCenter);
        lines->addWidget(label);
    }
    column->addLayout(lines);

    auto* start = new BrandPrimaryButton(QStringLiteral("Neue Sitzung starten …"));
    start->setCompact(true);
    // Only announces the wish through AppEvents; this widget does not start a session itself.
    connect(start, &QPushButton::clicked, this, [] { Q_EMIT AppEvents::shared().openNewSession(); });
    column->addWidget(start, 0, Qt::AlignHCenter);

    news->setObjectName(QStringLiteral("personaNews"));
    news->setAutoRaise(true);
    news->setCursor(Qt::PointingHandCursor);
    news->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    news->setFont(Brand::font(11.5, QFont::DemiBold));
    BrandText::setColor(news, Brand::lime);
    connect(news, &QToolButton::clicked, this, &PersonaWelcome::openNews);
    column->addWidget(news, 0, Qt::AlignHCenter);

    chipRow->setSpacing(6);
    column->addSpacing(2);
    column->addLayout(chipRow);
    // Works only after addLayout, because the column looks the row up among its own items.
    column->setAlignment(chipRow, Qt::AlignHCenter);
    column->addStretch();

    connect(&feed, &FeedStore::changed, this, &PersonaWelcome::refresh);
    connect(&live, &LiveEvents::changed, this, &PersonaWelcome::refresh);
    // Runs last: by now the news button sits in the column and has this widget as parent, so
    // making it visible cannot open it as a window.
    refresh();
}

// Reads the chips from the layout instead of keeping a second list. This relies on refresh()
// putting nothing but chips into the row.
QList<PersonaChip*> PersonaWelcome::chips() const
{
    QList<PersonaChip*> shown;
    for (int i = 0; i < chipRow->count(); ++i)
        shown << qobject_cast<PersonaChip*>(chipRow->itemAt(i)->widget());
    return shown;
}

void PersonaWelcome::refresh()
{
    const auto row = PersonaWelcomeModel::newsRow(feed);
    news->setVisible(row.has_value());
    if (row) {
        news->setText(row->text);
        news->setIcon(Symbols::icon(row->symbol, 12, Brand::lime));
    }
    // chips() returns a separate list, so the loop is not disturbed as each deletion takes a chip
    // out of the layout. The row is empty before the new chips are appended.
    for (PersonaChip* chip : chips())
        delete chip;
    for (const Persona::Link& link : PersonaWelcomeModel::chips(Persona::links(live)))
        chipRow->addWidget(new PersonaChip(link, QString::fromLatin1(PersonaWelcomeModel::kChipPlacement)));
}

void PersonaWelcome::openNews()
{
    // Asked afresh rather than remembered from refresh(), so the click acts on the feed's present
    // state; with no news left it does nothing.
    const auto row = PersonaWelcomeModel::newsRow(feed);
    if (!row)
        return;
    // An update opens its own address through the feed; any other kind leads to the feed page in
    // the dashboard.
    if (row->kind == PersonaWelcomeModel::NewsRow::Kind::update) {
        feed.open(row->item, PersonaWelcomeModel::updateAddress(row->item));
        return;
    }
    DashboardSelection::shared().show(SidebarItem(SidebarItem::Kind::feed));
}
