/*
 * Lays out link cards in rows without a QLayout. One method, arrange, does the sums for both uses:
 * heightForWidth calls it to measure only, and setLinks and resizeEvent call it to place the
 * cards. The grid owns its cards as child widgets and keeps their order in cardList.
 */
#include "PersonaLinkGrid.h"
#include "PersonaLinkCard.h"
#include "maker/PersonaPageModel.h"

PersonaLinkGrid::PersonaLinkGrid(QWidget* parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PersonaLinkGrid::setLinks(const QList<Persona::Link>& links)
{
    // The old cards are deleted at once, so pointers taken from cards() before this call must not
    // be used after it.
    qDeleteAll(cardList);
    cardList.clear();
    for (const Persona::Link& link : links) {
        auto* card = new PersonaLinkCard(link, this);
        // A child added to a parent that is already visible stays hidden until it is shown.
        card->show();
        cardList << card;
    }
    arrange(width(), true);
    updateGeometry();
}

int PersonaLinkGrid::columns() const
{
    return PersonaPageModel::columns(width());
}

int PersonaLinkGrid::arrange(int width, bool place) const
{
    using namespace PersonaPageModel;
    const int cols = PersonaPageModel::columns(width);
    // The whole-number division can leave up to cols - 1 pixels free at the right edge.
    const int cell = qMax(1, (width - (cols - 1) * kGap) / cols);
    // The card keeps its lift room above it, so the visible gap between rows stays kGap.
    const int rowGap = kGap - int(kLift);
    int top = 0;
    for (int first = 0; first < cardList.size(); first += cols) {
        int rowHeight = 0;
        for (int i = first; i < qMin(first + cols, int(cardList.size())); ++i)
            rowHeight = qMax(rowHeight, cardList[i]->heightForWidth(cell));
        if (place) {
            for (int i = first; i < qMin(first + cols, int(cardList.size())); ++i)
                cardList[i]->setGeometry((i - first) * (cell + kGap), top, cell, rowHeight);
        }
        top += rowHeight + rowGap;
    }
    // Each row added a gap below itself, so the last one comes off again.
    return cardList.isEmpty() ? 0 : top - rowGap;
}

int PersonaLinkGrid::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize PersonaLinkGrid::sizeHint() const
{
    const int width = 3 * PersonaPageModel::kMinColumn + 2 * PersonaPageModel::kGap;
    return QSize(width, heightForWidth(width));
}

QSize PersonaLinkGrid::minimumSizeHint() const
{
    return QSize(0, 0);
}

void PersonaLinkGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange(width(), true);
}
