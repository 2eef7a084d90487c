#pragma once
#include <QListView>

class QStandardItemModel;

// The framework page's skills tab: one card per skill in the store's order, with a check
// mark for those linked into the agents' skill folders.
class FrameworkSkills : public QListView {
    Q_OBJECT
public:
    explicit FrameworkSkills(QWidget* parent = nullptr);

private:
    void fill();

    QStandardItemModel* items;
};
