/*
 * Edits the stored settings of the generated word mark and previews them. Every control changes
 * the draft through the panel's model functions, and the draft's changed signal brings refresh(),
 * which copies the stored values back into the controls and redraws the variant cards and the two
 * ground previews. Because that copy runs in the opposite direction to the edits, controls whose
 * signals also fire on programmatic changes are silenced while it happens. The variants are not
 * kept here but computed from the current configuration whenever they are shown or picked.
 */
#include "LogoGeneratorPanel.h"
#include "ui/Brand.h"
#include "ui/views/BrandText.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/wizard/LogoGeneratorPanelModel.h"
#include "funnel/wizard/views/FBChoice.h"
#include "funnel/wizard/views/GroundTile.h"
#include "funnel/wizard/views/LogoView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace Panel = LogoGeneratorPanelModel;

namespace {
// Six cards in three columns give two rows. Panel::variants() has to deliver at least this many
// records, as both refresh() and the card clicks index them by card number.
constexpr int kVariants = 6;
constexpr int kColumns = 3;
constexpr int kGridSpacing = 8;
constexpr qreal kCardMark = 26;
constexpr int kCardMinHeight = 44;
constexpr qreal kCardRadius = 8;
constexpr qreal kTileMark = 30;
constexpr qreal kTileRadius = 10;
constexpr int kTileMargin = 14;
constexpr int kSliderWidth = 200;
const QString kLightGround = QStringLiteral("#ffffff");
const QString kDarkGround = QStringLiteral("#0a0a0a");

QHBoxLayout* row(QWidget* box, int spacing)
{
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(spacing);
    return line;
}

void select(QComboBox* box, const QVariant& value)
{
    const QSignalBlocker quiet(box);
    // The row is found by its stored data, not its label. A value that is not in the list gives
    // -1, which leaves the box without a selection.
    box->setCurrentIndex(box->findData(value));
}
}

LogoGeneratorPanel::LogoGeneratorPanel(FunnelDraft& draft, QWidget* parent) : QWidget(parent), draft(draft)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(textRow());
    column->addWidget(variantGrid());
    column->addWidget(pickerRow());
    column->addWidget(spacingRow());
    column->addWidget(groundRow());
    auto* caption = BrandText::label(QStringLiteral("Wird gespeichert als logo.svg, logo-hell.svg, logo-dunkel.svg, "
                                                    "favicon.svg und logo.png (512 px) in brand/."),
                                     Brand::font(11), Brand::subtle);
    caption->setWordWrap(true);
    column->addWidget(caption);
    // The rows above have created every control by now; refresh() uses them without null checks.
    connect(&draft, &FunnelDraft::changed, this, &LogoGeneratorPanel::refresh);
    refresh();
}

QWidget* LogoGeneratorPanel::textRow()
{
    auto* box = new QWidget;
    auto* line = row(box, 8);
    text = new QLineEdit;
    text->setPlaceholderText(QStringLiteral("Text der Wortmarke"));
    text->setFont(Brand::font(12.5));
    // Only typing emits textEdited, so the setText() calls in this class do not start an edit.
    connect(text, &QLineEdit::textEdited, this,
            [this](const QString& typed) { Panel::edit(draft, [&](Panel::Generator& g) { g.text = typed; }); });
    // What the user types stays while the field has focus; leaving it shows the stored text.
    connect(text, &QLineEdit::editingFinished, this, [this] { text->setText(draft.config().brand.logo.generator.text); });
    name = new QPushButton(QStringLiteral("Name übernehmen"));
    connect(name, &QPushButton::clicked, this, [this] { Panel::takeName(draft); });
    line->addWidget(text, 1);
    line->addWidget(name);
    return box;
}

QWidget* LogoGeneratorPanel::variantGrid()
{
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kGridSpacing);
    for (int i = 0; i < kVariants; ++i) {
        auto* mark = new LogoView(kCardMark);
        // The ground starts with an empty colour text; the refresh() at the end of the constructor
        // sets the brand's background.
        auto* ground = new GroundTile(mark, QString(), kCardRadius, 0);
        ground->setMinimumHeight(kCardMinHeight);
        auto* card = new FBChoice(ground);
        // Without an alignment the ground fills the whole card rather than shrinking to the size
        // of the mark.
        card->layout()->setAlignment(ground, Qt::Alignment());
        connect(card, &FBChoice::clicked, this, [this, i] {
            // Computed anew at the click, with the same call refresh() uses, so the index refers
            // to the variants of the current configuration. The result is a local copy and stays
            // valid while pick() changes the draft.
            const QList<Panel::Generator> records = Panel::variants(draft.config());
            Panel::pick(draft, records.at(i));
        });
        // Fills row by row: card 4 goes to row 1, column 1. The equal stretch, set again for each
        // row, keeps the columns sharing the width evenly.
        grid->addWidget(card, i / kColumns, i % kColumns);
        grid->setColumnStretch(i % kColumns, 1);
        marks.append(mark);
        cardGrounds.append(ground);
        cards.append(card);
    }
    return box;
}

QComboBox* LogoGeneratorPanel::picker(QWidget* box, const QString& label, int width)
{
    auto* labelled = new QWidget;
    auto* line = row(labelled, 6);
    auto* combo = new QComboBox;
    combo->setFont(Brand::font(11.5));
    line->addWidget(BrandText::label(label, Brand::font(11.5), Brand::text));
    line->addWidget(combo, 1);
    labelled->setFixedWidth(width);
    // The box must already have its layout, so pickerRow() calls row() before the first picker.
    box->layout()->addWidget(labelled);
    return combo;
}

QWidget* LogoGeneratorPanel::pickerRow()
{
    auto* box = new QWidget;
    auto* line = row(box, 14);
    weight = picker(box, QStringLiteral("Gewicht"), 170);
    for (const auto& [label, value] : Panel::weights())
        weight->addItem(label, value);
    accent = picker(box, QStringLiteral("Akzent"), 200);
    for (const auto& [label, value] : Panel::accents())
        accent->addItem(label, value);
    symbol = picker(box, QStringLiteral("Symbol"), 160);
    for (const auto& [label, value] : Panel::symbols())
        symbol->addItem(label, value);
    line->addStretch();
    connect(weight, &QComboBox::activated, this, [this] {
        // The value is read from the combo box when the lambda is created, before edit() runs, so
        // a refresh set off by the edit cannot alter what is stored. The two pickers below work
        // the same way.
        Panel::edit(draft, [value = weight->currentData().toInt()](Panel::Generator& g) { g.weight = value; });
    });
    connect(accent, &QComboBox::activated, this, [this] {
        Panel::edit(draft, [value = accent->currentData().toString()](Panel::Generator& g) { g.accent = value; });
    });
    connect(symbol, &QComboBox::activated, this, [this] {
        Panel::edit(draft, [value = symbol->currentData().toString()](Panel::Generator& g) { g.symbol = value; });
    });
    return box;
}

QWidget* LogoGeneratorPanel::spacingRow()
{
    auto* box = new QWidget;
    auto* line = row(box, 14);
    spacing = new QSlider(Qt::Horizontal);
    spacing->setRange(Panel::kSpacingMin, Panel::kSpacingMax);
    spacing->setSingleStep(1);
    spacing->setPageStep(10);
    spacing->setFixedWidth(kSliderWidth);
    upper = new QCheckBox(QStringLiteral("Großbuchstaben"));
    upper->setFont(Brand::font(11.5));
    line->addWidget(BrandText::label(QStringLiteral("Laufweite"), Brand::font(11.5), Brand::muted));
    line->addWidget(spacing);
    line->addWidget(upper);
    line->addStretch();
    // Connected after setRange(), which may move the start value into the range and emit
    // valueChanged; that must not count as an edit. Later the signal covers dragging and keys
    // alike, but also setValue(), which is why refresh() blocks it.
    connect(spacing, &QSlider::valueChanged, this, [this](int value) {
        Panel::edit(draft, [value](Panel::Generator& g) { g.letterSpacing = Panel::letterSpacing(value); });
    });
    // The toggled signal fires for setChecked() too, so this box also needs the blocker in
    // refresh().
    connect(upper, &QCheckBox::toggled, this,
            [this](bool on) { Panel::edit(draft, [on](Panel::Generator& g) { g.uppercase = on; }); });
    return box;
}

QWidget* LogoGeneratorPanel::groundRow()
{
    auto* box = new QWidget;
    auto* line = row(box, 10);
    light = new LogoView(kTileMark);
    dark = new LogoView(kTileMark);
    // These two grounds are fixed, so the mark can be judged on light and dark whatever background
    // the brand has. The variant cards follow the brand's colour instead.
    line->addWidget(new GroundTile(light, kLightGround, kTileRadius, kTileMargin));
    line->addWidget(new GroundTile(dark, kDarkGround, kTileRadius, kTileMargin));
    return box;
}

void LogoGeneratorPanel::refresh()
{
    const FunnelConfig& config = draft.config();
    const Panel::Generator& stored = config.brand.logo.generator;
    const FunnelConfig::Colors& colors = config.brand.colors;
    // Text being typed is not replaced, which would move the cursor; the editingFinished handler
    // catches up once the field is left.
    if (!text->hasFocus() && text->text() != stored.text)
        text->setText(stored.text);
    name->setEnabled(Panel::canTakeName(config));
    const QList<Panel::Generator> records = Panel::variants(config);
    for (qsizetype i = 0; i < cards.size(); ++i) {
        // No light or dark ground is forced here, unlike for the two previews at the end of this
        // method.
        marks[i]->setMark(records.at(i), colors, std::nullopt);
        cardGrounds[i]->setGround(colors.background);
        cards[i]->setSelected(Panel::isSelected(stored, records.at(i)));
    }
    select(weight, stored.weight);
    select(accent, stored.accent);
    select(symbol, stored.symbol);
    {
        // Without the blocker setValue() would report a change and send the converted slider
        // position back to the draft, so merely showing the stored spacing could alter it.
        const QSignalBlocker quiet(spacing);
        spacing->setValue(Panel::sliderValue(stored.letterSpacing));
    }
    {
        const QSignalBlocker quiet(upper);
        upper->setChecked(stored.uppercase);
    }
    // Both previews draw the same stored settings; only the flag for a light ground differs.
    light->setMark(stored, colors, true);
    dark->setMark(stored, colors, false);
}
