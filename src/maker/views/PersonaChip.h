#pragma once
#include "maker/Persona.h"

#include <QAbstractButton>

// One persona card as a small capsule: symbol, title and perhaps "NEU"; a click opens the
// card's page with `placement` as where it was clicked.
class PersonaChip : public QAbstractButton {
    Q_OBJECT
public:
    PersonaChip(const Persona::Link& link, const QString& placement, QWidget* parent = nullptr);

    const Persona::Link& link() const { return card; }
    bool isHovered() const { return hovered; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Persona::Link card;
    QString placement;
    bool hovered = false;
};
