#pragma once
#include "maker/FeedPageModel.h"

#include <QAbstractButton>

// One channel of the feed page as a capsule: symbol, name and the unread count; lime when selected.
class FeedChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit FeedChip(const FeedPageModel::Chip& chip, QWidget* parent = nullptr);

    void setChip(const FeedPageModel::Chip& chip);
    const FeedPageModel::Chip& chip() const { return shown; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FeedPageModel::Chip shown;
};
