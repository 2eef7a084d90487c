/*
 * Shows a reading of the draft's configuration as a score, a verdict, a bar and a list of gaps.
 * The constructor builds every widget once, connects to the draft's change signal and calls
 * refresh for the first fill. From then on refresh takes a new reading, stops if it equals the one
 * in `shown`, and otherwise stores it and updates the widgets in place. Clicks on a gap line go
 * back to the draft through the model, using the same stored reading.
 */
#include "BriefStrength.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "ui/views/PanelButton.h"
#include "funnel/model/FunnelDraft.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace Model = BriefStrengthModel;

namespace {
constexpr int kBarHeight = 6;
constexpr int kGapIcon = 12;

// The score as a rounded bar on a faint track.
class StrengthBar : public QWidget {
public:
    StrengthBar()
    {
        setFixedHeight(kBarHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setValue(qreal value, const QColor& fill)
    {
        // The clamp keeps a share outside 0 to 1 from painting past the track.
        share = std::clamp(value, 0.0, 1.0);
        color = fill;
        update();
    }
    qreal share = 0;
    QColor color;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal radius = height() / 2.0;
        QPainterPath track;
        track.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(track, Brand::border);
        if (share <= 0)
            return;
        QPainterPath filled;
        // A small share is widened to the bar's height so that its rounded ends keep their shape:
        // on a 200 pixel bar, 1 % would be 2 pixels wide and is drawn as a 6 pixel dot. A share of
        // zero has already returned above and leaves the track bare.
        filled.addRoundedRect(QRectF(0, 0, std::max(qreal(height()), width() * share), height()), radius, radius);
        painter.fillPath(filled, color);
    }
};

QLabel* heading()
{
    QFont font = Brand::mono(9.5, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.3);
    return BrandText::label(QStringLiteral("BRIEFING-STÄRKE"), font, Brand::subtle);
}
}

// The labels and the bar start without a parent; adding them to the layout of this widget makes
// them its children, which also settles who deletes them.
BriefStrength::BriefStrength(FunnelDraft& draft, QWidget* parent)
    : QWidget(parent), draft(draft), score(BrandText::label(QString(), Brand::font(24, QFont::Black), Brand::muted)),
      verdict(BrandText::label(QString(), Brand::font(11.5), Brand::muted)), bar(new StrengthBar),
      more(BrandText::label(QString(), Brand::font(11), Brand::subtle))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(heading());

    // Number and verdict share their last baseline: the smaller text sits up by the
    // difference of the two descents.
    verdict->setWordWrap(true);
    verdict->setContentsMargins(
        0, 0, 0, std::max(0, QFontMetrics(score->font()).descent() - QFontMetrics(verdict->font()).descent()));
    auto* scoreRow = new QHBoxLayout;
    scoreRow->setSpacing(8);
    scoreRow->addWidget(score, 0, Qt::AlignBottom);
    scoreRow->addWidget(verdict, 1, Qt::AlignBottom);
    column->addLayout(scoreRow);
    column->addWidget(bar);

    // A fixed set of lines is made up front, and refresh only fills, shows or hides them. The
    // three lists grow together, so one index finds a line with its icon and text.
    for (int i = 0; i < Model::kShownGaps; ++i) {
        auto* line = new PanelButton(PanelButton::Look::plain, Qt::Horizontal);
        line->content()->setContentsMargins(0, 0, 0, 0);
        line->content()->setSpacing(6);
        auto* icon = new QLabel;
        icon->setAlignment(Qt::AlignTop);
        icon->setContentsMargins(0, 2, 0, 0);
        auto* text = BrandText::label(QString(), Brand::font(11.5), Brand::muted);
        // Long gaps wrap onto further lines; none is cut.
        text->setWordWrap(true);
        line->content()->addWidget(icon, 0, Qt::AlignTop);
        line->content()->addWidget(text, 1);
        line->setToolTip(QStringLiteral("Zum Schritt springen"));
        // The gap is looked up by index at the time of the click, so the line follows the latest
        // reading. This relies on the model's shown gaps being the leading entries of `shown.gaps`
        // in the same order. `this->draft` is needed because plain `draft` would name the
        // constructor's parameter, which is not captured.
        connect(line, &QAbstractButton::clicked, this, [this, i] {
            if (i < shown.gaps.size())
                Model::jump(this->draft, shown.gaps[i]);
        });
        column->addWidget(line);
        lines.append(line);
        icons.append(icon);
        texts.append(text);
    }
    column->addWidget(more);
    connect(&draft, &FunnelDraft::changed, this, &BriefStrength::refresh);
    refresh();
}

QColor BriefStrength::barColor() const
{
    // The cast holds because the constructor stores a StrengthBar in `bar` and nothing replaces
    // it. The header can then do without the bar's type.
    return static_cast<const StrengthBar*>(bar)->color;
}

qreal BriefStrength::barShare() const
{
    return static_cast<const StrengthBar*>(bar)->share;
}

QString BriefStrength::gapSymbol(int index) const
{
    return Model::gapSymbol(shown.gaps.at(index));
}

void BriefStrength::refresh()
{
    const Model::Reading next = Model::read(draft.config());
    // `read` lets the first call through even when the first reading equals the default one in
    // `shown`; otherwise the labels would stay empty.
    if (read && next == shown)
        return;
    read = true;
    shown = next;
    score->setText(Model::scoreText(shown.score));
    BrandText::setColor(score, Model::numberColor(shown.score));
    verdict->setText(Model::verdict(shown));
    // The score counts to 100 and the bar expects a share, so 62 becomes 0.62.
    static_cast<StrengthBar*>(bar)->setValue(shown.score / 100.0, Model::barColor(shown.score));

    const QList<BriefCheck::Gap> gaps = Model::shownGaps(shown);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        lines[i]->setVisible(i < gaps.size());
        if (i >= gaps.size())
            continue;
        const QColor color = Model::gapColor(gaps[i]);
        icons[i]->setPixmap(Symbols::icon(Model::gapSymbol(gaps[i]), kGapIcon, color).pixmap(kGapIcon, kGapIcon));
        texts[i]->setText(gaps[i].text);
        BrandText::setColor(texts[i], color);
    }
    const auto line = Model::moreLine(shown);
    more->setVisible(line.has_value());
    more->setText(line.value_or(QString()));
}
