#pragma once
#include "maker/Persona.h"

#include <QWidget>

class PersonaLinkCard;

// The persona page's grid of link cards: as many columns of at least 230 as its width holds,
// cards stretched to the column, each row as high as its highest card. Setting the links
// builds new cards, so none of them starts hovered.
class PersonaLinkGrid : public QWidget {
    Q_OBJECT
public:
    explicit PersonaLinkGrid(QWidget* parent = nullptr);

    void setLinks(const QList<Persona::Link>& links);
    const QList<PersonaLinkCard*>& cards() const { return cardList; }
    int columns() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places the cards for `width` (when `place`) and returns the height they take.
    int arrange(int width, bool place) const;

    QList<PersonaLinkCard*> cardList;
};
