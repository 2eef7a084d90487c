#pragma once
#include <QPointer>
#include <QWidget>

class PremiumStore;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class VorlageChip;
class VorlagenGrid;
class VorlagenModel;

// The page "Projektvorlagen": search, category chips and the grid of template cards; a card
// opens the template's detail sheet. Shows what the store holds and downloads again only
// through its reload button.
class VorlagenView : public QWidget {
    Q_OBJECT
public:
    explicit VorlagenView(PremiumStore& store, QWidget* parent = nullptr);

    VorlagenModel* model() const { return cards; }
    QLineEdit* searchField() const { return search; }
    QPushButton* reloadButton() const { return reload; }
    const QList<VorlageChip*>& chips() const { return chipList; }
    VorlagenGrid* grid() const { return list; }
    QLabel* emptyLabel() const { return empty; }
    // The open detail sheet; null while none is.
    QWidget* detail() const { return open; }
    // Opens the detail sheet of a visible template.
    void showDetail(int row);

private:
    QWidget* header();
    QWidget* chipRow();
    void refresh();

    VorlagenModel* cards;
    QLineEdit* search = nullptr;
    QPushButton* reload = nullptr;
    QList<VorlageChip*> chipList;
    VorlagenGrid* list;
    QLabel* empty;
    QStackedWidget* body;
    QPointer<QWidget> open;
};
