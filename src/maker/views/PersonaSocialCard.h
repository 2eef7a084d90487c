#pragma once
#include "maker/Persona.h"

#include <QAbstractButton>

// One social profile of the persona page as a card: the network and the handle. A click
// opens the profile when its address is a web address, else does nothing.
class PersonaSocialCard : public QAbstractButton {
    Q_OBJECT
public:
    explicit PersonaSocialCard(const Persona::Social& social, QWidget* parent = nullptr);

    const Persona::Social& social() const { return profile; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Persona::Social profile;
};
