#pragma once
#include "maker/FeedItem.h"

#include <QWidget>
#include <functional>

class FeedCardDelegate;
class FeedCardList;
class FeedChip;
class FeedStore;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class TreskoBar;
class UpdateBanner;

// The page "Neu von KALMORA": header with "Alle als gelesen" and "Neu laden", the update
// notice, the channel chips with the link to the maker's site, the entries of the selected
// channel as cards (or why there are none) and the guide banner in the footer. Shows `store`
// and redraws on its every change; its rules live in FeedPageModel.
class FeedView : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit FeedView(FeedStore& store, QWidget* parent = nullptr);

    // Tests and the look pictures set the time cards are drawn at.
    void setClock(Clock clock);
    void select(FeedKanal kanal);
    FeedKanal selected() const { return kanal; }

    QList<FeedChip*> chips() const { return chipButtons; }
    QPushButton* markAllButton() const { return markAll; }
    QPushButton* reloadButton() const { return reload; }
    UpdateBanner* updateBanner() const { return update; }
    QListView* cardList() const { return list; }
    QLabel* emptyLabel() const { return empty; }
    TreskoBar* guideBanner() const { return tresko; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* header();
    QWidget* channelRow();
    QWidget* footer();
    void refresh();
    void syncFooter();

    FeedStore& store;
    FeedKanal kanal = FeedKanal::alle;
    Clock clock;
    QPushButton* markAll = nullptr;
    QPushButton* reload = nullptr;
    UpdateBanner* update = nullptr;
    QList<FeedChip*> chipButtons;
    FeedCardList* cards = nullptr;
    FeedCardDelegate* delegate = nullptr;
    QListView* list = nullptr;
    QLabel* empty = nullptr;
    QStackedWidget* body = nullptr;
    TreskoBar* tresko = nullptr;
    QWidget* footerBar = nullptr;
};
