#pragma once
#include <QWidget>

// A one-pixel rule in the brand's border colour, between a header and what follows it or,
// upright, between two halves side by side. A plain QFrame line would take the text colour and
// stand out bright on the dark pages.
class Hairline : public QWidget {
    Q_OBJECT
public:
    explicit Hairline(QWidget* parent = nullptr);
    explicit Hairline(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
