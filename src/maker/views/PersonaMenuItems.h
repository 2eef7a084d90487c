#pragma once
#include <QMenu>

// The persona's links as a menu: every card with `placement` as where it was chosen, the
// social profiles, and a WhatsApp message to the maker.
class PersonaMenuItems : public QMenu {
    Q_OBJECT
public:
    explicit PersonaMenuItems(const QString& placement, QWidget* parent = nullptr);
};
