#pragma once
#include <QWidget>

class FeedStore;
class LiveEvents;
class PersonaChip;
class QHBoxLayout;
class QToolButton;

// The notch's greeting while nothing runs and nothing waits: the portrait, two lines, a button
// for a new session, one row about an update or unread news, and chips to the maker's offers.
// Redrawn whenever the feed or the live events change.
class PersonaWelcome : public QWidget {
    Q_OBJECT
public:
    explicit PersonaWelcome(QWidget* parent = nullptr);
    PersonaWelcome(FeedStore& feed, LiveEvents& live, QWidget* parent = nullptr);

    QToolButton* newsButton() const { return news; }
    QList<PersonaChip*> chips() const;

private:
    void refresh();
    void openNews();

    FeedStore& feed;
    LiveEvents& live;
    QToolButton* news;
    QHBoxLayout* chipRow;
};
