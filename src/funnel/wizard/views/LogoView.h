#pragma once
#include "projects/FunnelConfig.h"
#include "funnel/wizard/LogoViewModel.h"

#include <QWidget>
#include <optional>

// One word-mark, centred in its rectangle and `height` high: the symbol, then the text in
// the preview font with the accented piece in the accent colour. A short width shrinks the
// text down to one half, then cuts it with "…". Draws no ground of its own.
class LogoView : public QWidget {
    Q_OBJECT
public:
    LogoView(qreal height, QWidget* parent = nullptr);

    // `onLight`: nothing for the brand's own ground, true for white, false for near-black.
    void setMark(const FunnelConfig::LogoGenerator& settings, const FunnelConfig::Colors& colors,
                 std::optional<bool> onLight);
    const LogoViewModel::Drawing& drawing() const { return d; }
    // The text font at full size.
    QFont textFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont fontAt(qreal scale) const;

    qreal markHeight;
    FunnelConfig::LogoGenerator g;
    LogoViewModel::Drawing d;
};
