#pragma once
#include "projects/Lessons.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

// "Regel merken?": a card per proposed client preference with "Merken" and "Nein", and the
// confirmed rules in a group that opens from its count, each with a delete button. Hidden and
// without height while there is no rule. Follows the store; rows of rules that stay are kept.
class LessonsBox : public QWidget {
    Q_OBJECT
public:
    explicit LessonsBox(Lessons& lessons = Lessons::shared(), QWidget* parent = nullptr);

    // The disclosure button of the confirmed rules.
    QToolButton* groupButton() const { return group; }

private:
    void refresh();
    QWidget* card(const Lessons::Rule& rule);
    QWidget* row(const Lessons::Rule& rule);
    // Shows a widget per rule in order, making missing ones and dropping those of rules gone.
    void sync(const QList<Lessons::Rule>& rules, QHash<QUuid, QWidget*>& shown, QVBoxLayout* column,
              QWidget* (LessonsBox::*make)(const Lessons::Rule&));

    Lessons& l;
    QVBoxLayout* cards;
    QToolButton* group;
    QWidget* groupList;
    QVBoxLayout* rows;
    QHash<QUuid, QWidget*> shownCards;
    QHash<QUuid, QWidget*> shownRows;
};
