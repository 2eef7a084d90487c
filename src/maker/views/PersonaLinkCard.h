#pragma once
#include "maker/Persona.h"

#include <QAbstractButton>
#include <QPropertyAnimation>

// One link card of the persona page: icon tile, title with perhaps "NEU", a two-line
// subtitle and the arrow of where it leads. The whole card is the button; hovering lifts it
// and turns the arrow lime. Its rules live in PersonaPageModel and PersonaLook.
class PersonaLinkCard : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(qreal lift READ lift WRITE setLift)
public:
    explicit PersonaLinkCard(const Persona::Link& link, QWidget* parent = nullptr);

    const Persona::Link& link() const { return card; }
    bool isHovered() const { return hovered; }
    // How far the card is raised now, 0 to PersonaPageModel::kLift.
    qreal lift() const { return raised; }
    void setLift(qreal value);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hover);
    qreal textWidth(qreal width) const;
    qreal subHeight(qreal width) const;

    Persona::Link card;
    bool hovered = false;
    qreal raised = 0;
    QPropertyAnimation rise;
};
