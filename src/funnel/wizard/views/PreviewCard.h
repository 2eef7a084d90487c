#pragma once
#include "projects/FunnelConfig.h"

#include <QStringList>
#include <QWidget>
#include <memory>

class LogoView;

// The mock browser window of the funnel preview: a bar with the address over the first page
// in the funnel's colours and fonts (word-mark, page label, headline, subline, call to action,
// picture slot). Texts, images and places are worked out when the document or the width
// changes, never in a paint; only the generated word-mark is a child view. Its height follows
// its width.
class PreviewCard : public QWidget {
    Q_OBJECT
public:
    explicit PreviewCard(QWidget* parent = nullptr);
    ~PreviewCard() override;

    void setConfig(const FunnelConfig& config);
    // The headline's lines as drawn at the current width (at most three).
    QStringList headlineLines() const;
    LogoView* mark() const { return logo; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    static constexpr qreal kRadius = 12;
    static constexpr int kShadow = 14;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Geometry;
    Geometry measure(qreal width) const;
    void relayout();
    void placeMark();

    FunnelConfig c;
    LogoView* logo;
    std::unique_ptr<Geometry> shown;
};
