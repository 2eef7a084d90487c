#pragma once
#include "ui/views/BrandCard.h"
#include "maker/FeedItem.h"

class QLabel;
class QPushButton;

// The notice of a newer Nubrik above the feed's channels, with its "Herunterladen".
class UpdateBanner : public BrandCard {
    Q_OBJECT
public:
    explicit UpdateBanner(QWidget* parent = nullptr);

    void setItem(const FeedItem& item);
    QString headline() const;
    QPushButton* downloadButton() const { return download; }

signals:
    void downloadClicked(const FeedItem& item);

private:
    FeedItem shown;
    QLabel* title;
    QLabel* summary;
    QPushButton* download;
};
