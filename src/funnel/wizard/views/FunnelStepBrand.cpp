/*
 * Lays out the wizard's brand form and keeps it in step with the draft. The constructor builds
 * every section once, hidden ones included; controls write to the draft directly or through
 * FunnelStepBrandModel, and the draft's changed signal leads to refresh(), which sets selection,
 * visibility and texts. Cards are matched to their presets by index, so both sides must keep the
 * same order. Contrast rows and logo preview have update functions of their own, which skip the
 * work when nothing has changed.
 */
#include "FunnelStepBrand.h"
#include "ui/views/BareLayout.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "ui/views/SegmentedControl.h"
#include "funnel/assist/views/DesignBasePicker.h"
#include "funnel/model/FunnelDraft.h"
#include "projects/FunnelPresets.h"
#include "funnel/wizard/ImageCache.h"
#include "funnel/wizard/PreviewFont.h"
#include "funnel/wizard/views/DepthField.h"
#include "funnel/wizard/views/FBChoice.h"
#include "ui/views/FBSection.h"
#include "funnel/wizard/views/FileField.h"
#include "funnel/wizard/views/GroundTile.h"
#include "funnel/wizard/views/LogoGeneratorPanel.h"
#include "funnel/wizard/views/MaterialField.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace Model = FunnelStepBrandModel;

namespace {
// Number of contrast rows made in advance. It must not be smaller than the number of issues
// ColorMath::check() can return, because contrastLines() reads one row for each issue.
constexpr int kIssueRows = 4;
constexpr int kPaletteMinWidth = 150;
constexpr int kGridSpacing = 8;
constexpr int kModeWidth = 140;
constexpr int kLogoModeWidth = 420;
constexpr int kHexWidth = 78;
constexpr int kIconSize = 13;
constexpr int kDotSize = 10;
constexpr int kLogoHeight = 44;
constexpr qreal kTileRadius = 10;
constexpr int kTileMargin = 14;
// Unlike the photo list, this one also takes SVG.
const QStringList kLogoTypes{"svg", "png", "jpg", "jpeg", "webp"};
const QStringList kPhotoTypes{"jpg", "jpeg", "png", "webp"};

using BareLayout::column;

QHBoxLayout* line(QWidget* box, int spacing)
{
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QLabel* wrapped(const QString& text, const QFont& font, const QColor& color)
{
    auto* label = BrandText::label(text, font, color);
    label->setWordWrap(true);
    return label;
}

QLabel* symbol(const QString& name, const QColor& color)
{
    auto* icon = new QLabel;
    icon->setPixmap(Symbols::icon(name, kIconSize, color).pixmap(kIconSize, kIconSize));
    icon->setAlignment(Qt::AlignTop);
    return icon;
}

// A symbol before a wrapping text.
QWidget* symbolLine(const QString& name, QLabel* text, const QColor& color)
{
    auto* box = new QWidget;
    auto* layout = line(box, 6);
    layout->addWidget(symbol(name, color));
    layout->addWidget(text, 1);
    return box;
}

// A card whose content spans its full width, so wrapping text follows the card.
FBChoice* card(QWidget* content, const std::function<void()>& action)
{
    auto* choice = new FBChoice(content);
    choice->layout()->setAlignment(content, Qt::Alignment());
    // The card is the connection's context as well as its sender, so the action ends with the
    // card.
    QObject::connect(choice, &FBChoice::clicked, choice, action);
    return choice;
}

// Equal stretch makes the columns share the width evenly. With 0 columns no stretch is set;
// AdaptiveGrid starts like that and sets its own.
QGridLayout* grid(QWidget* box, int columns, int spacing)
{
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (int i = 0; i < columns; ++i)
        layout->setColumnStretch(i, 1);
    return layout;
}

// Fills row by row: with 4 columns, card 5 goes to row 1, column 1, counted from 0.
void place(QGridLayout* layout, const QList<FBChoice*>& cards, int columns)
{
    for (qsizetype i = 0; i < cards.size(); ++i)
        layout->addWidget(cards[i], int(i / columns), int(i % columns));
}

QIcon dot(const QString& color)
{
    // 20 × 20 pixels at ratio 2 give a dot of 10 × 10 units that stays sharp on dense screens. The
    // painter already works in units, so the ellipse is drawn with the plain size.
    QPixmap pixmap(kDotSize * 2, kDotSize * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Model::swatch(color));
    painter.drawEllipse(QRectF(0, 0, kDotSize, kDotSize));
    return QIcon(pixmap);
}

// Background, primary, accent and text of a palette side by side, rounded and outlined.
class SwatchStrip : public QWidget {
public:
    explicit SwatchStrip(const FunnelConfig::Colors& colors)
        : colors{colors.background, colors.primary, colors.accent, colors.text}
    {
        setFixedHeight(22);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        painter.setClipPath(shape);
        const qreal step = width() / qreal(colors.size());
        // Each field is drawn 1 wider than its share, so no gap shows where the width does not
        // divide evenly: at 150 a share is 37.5. The next field paints over the extra, and the
        // clip cuts it off at the end.
        for (qsizetype i = 0; i < colors.size(); ++i)
            painter.fillRect(QRectF(i * step, 0, step + 1, height()), Model::swatch(colors[i]));
        // The clip runs along the middle of the outline and would cut away its outer half, so it
        // is lifted first.
        painter.setClipping(false);
        painter.setPen(QPen(Brand::border, 1));
        painter.drawPath(shape);
    }

private:
    QStringList colors;
};

// As many equal columns of at least kPaletteMinWidth as the width holds.
class AdaptiveGrid : public QWidget {
public:
    explicit AdaptiveGrid(const QList<FBChoice*>& cards) : cards(cards), cells(grid(this, 0, kGridSpacing))
    {
        // Puts the cards into the layout, and so under this widget, before the first resize; 4 is
        // only the starting count.
        arrange(4);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // n columns need n × 150 + (n − 1) × 8, which gives n = (width + 8) / 158 rounded down. At
        // 624 that is 632 / 158 = 4, at 623 it is 3. Below 150 the division gives 0, and max()
        // keeps one column, which place() needs as its divisor.
        arrange(std::max(1, (width() + kGridSpacing) / (kPaletteMinWidth + kGridSpacing)));
    }

private:
    void arrange(int columns)
    {
        // Most resize steps leave the count alone; the layout then only stretches the columns.
        if (columns == shown)
            return;
        shown = columns;
        // Takes the cards out of their old cells before place() gives them new ones. They stay
        // children of this widget all the while.
        for (FBChoice* choice : cards)
            cells->removeWidget(choice);
        // A grid layout keeps its columns once they exist. Going from 4 to 3, the fourth must drop
        // to stretch 0, or it would go on taking a share of the width while empty.
        for (int i = 0; i < std::max(columns, cells->columnCount()); ++i)
            cells->setColumnStretch(i, i < columns ? 1 : 0);
        place(cells, cards, columns);
    }

    QList<FBChoice*> cards;
    QGridLayout* cells;
    int shown = 0;
};

// A swatch of the stored colour that opens the colour dialog.
class ColorWell : public QAbstractButton {
public:
    ColorWell()
    {
        setFixedSize(30, 22);
        setCursor(Qt::PointingHandCursor);
    }
    void setColor(const QString& value)
    {
        // refresh() passes the colour on every draft change; only a new one needs a repaint.
        if (value != color) {
            color = value;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        painter.fillPath(shape, Model::swatch(color));
        painter.setPen(QPen(Brand::border, 1));
        painter.drawPath(shape);
    }

private:
    QString color;
};
}

FunnelStepBrand::FunnelStepBrand(FunnelDraft& draft, const DesignBases::ToolFinder& find, QWidget* parent)
    : QWidget(parent), draft(draft)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    layout->addWidget(new DesignBasePicker(draft, find));
    layout->addWidget(new FBSection(QStringLiteral("Hast du schon eine Marke?"), QString(), brandChoice()));
    // This section, colorBox and fontBox are kept in members because refresh() shows and hides
    // them as a whole, heading included.
    directionBox = new FBSection(QStringLiteral("Richtung (optional)"),
                                 QStringLiteral("Gibt den Rahmen vor. Ohne Auswahl entwickelt der Agent mehrere Ideen und "
                                                "verwirft die naheliegendste."),
                                 directions());
    layout->addWidget(directionBox);
    layout->addWidget(new FBSection(QStringLiteral("Dein Geschmack"), QString(), taste()));
    material = new MaterialField(draft);
    layout->addWidget(material);
    colorBox = new FBSection(QStringLiteral("Farben"),
                             QStringLiteral("Wähle eine Palette oder eigene Farben. NUBRIK prüft die Lesbarkeit (WCAG AA)."),
                             colors());
    layout->addWidget(colorBox);
    fontBox = new FBSection(QStringLiteral("Schriften"),
                            QStringLiteral("Frei lizenzierte Google-Fonts. Die App legt sie lokal ins Projekt, die Seite "
                                           "spricht nie mit Google."),
                            fonts());
    layout->addWidget(fontBox);
    layout->addWidget(new FBSection(QStringLiteral("Logo"), QString(), logo()));
    portrait = new FileField(QStringLiteral("Foto wählen …"), kPhotoTypes);
    // this->draft is the stored reference; the bare name would be the constructor's parameter,
    // which the lambda does not capture.
    connect(portrait, &FileField::pathChanged, this, [this](const QString& path) { Model::setPortrait(this->draft, path); });
    layout->addWidget(new FBSection(QStringLiteral("Foto (optional)"),
                                    QStringLiteral("Für Personal Brands: ein Portrait, das auf der Seite verwendet wird."),
                                    portrait));
    layout->addStretch();
    // Connected last: refresh() reaches into the cards, editors and rows that the functions above
    // have created.
    connect(&draft, &FunnelDraft::changed, this, &FunnelStepBrand::refresh);
    refresh();
}

QWidget* FunnelStepBrand::brandChoice()
{
    // The order is fixed by refresh(), which selects index 0 while the look is open and index 1
    // for an existing brand.
    brandChoices = {DesignBasePicker::choice(QStringLiteral("Nein, Look entwickeln"),
                                             QStringLiteral("Farben, Schrift und Motiv entstehen passend zu Grundlage, "
                                                            "Stilart und Angebot."),
                                             false, [this] { Model::chooseOwnLook(draft); }),
                    DesignBasePicker::choice(QStringLiteral("Vorhandene Marke"),
                                             QStringLiteral("Du hast feste Farben, Schriften oder ein Logo. Die gelten "
                                                            "dann verbindlich."),
                                             false, [this] { Model::chooseExistingBrand(draft); })};
    auto* box = new QWidget;
    place(grid(box, 2, 10), brandChoices, 2);
    return box;
}

QWidget* FunnelStepBrand::directions()
{
    // One card per direction in the order of ArtDirection::all(), which refresh() uses to find the
    // direction again. The lambda holds a copy, as it runs after the loop.
    for (const ArtDirection& direction : ArtDirection::all()) {
        auto* name = BrandText::label(direction.name, PreviewFont::font(direction.heading, 18, QFont::Bold), Brand::text);
        auto* families = BrandText::label(direction.heading + QStringLiteral(" + ") + direction.body, Brand::mono(9.5),
                                          Brand::subtle);
        directionChoices.append(card(column(3, {name, wrapped(direction.feel, Brand::font(11.5), Brand::muted), families}),
                                     [this, direction] { Model::toggleDirection(draft, direction); }));
    }
    auto* box = new QWidget;
    place(grid(box, 2, kGridSpacing), directionChoices, 2);
    return box;
}

// Each field gets the draft itself and is not kept in a member, so refresh() leaves these fields
// alone.
QWidget* FunnelStepBrand::taste()
{
    QList<QWidget*> fields;
    for (const DepthQuestion& question : Model::tasteQuestions())
        fields.append(new DepthField(draft, question));
    return column(14, fields);
}

QWidget* FunnelStepBrand::colors()
{
    // Card i belongs to palette i, and refresh() compares that palette's id with the stored one.
    // Each card carries a copy of its palette for the click.
    for (const Palette& palette : FunnelPresets::palettes()) {
        auto* name = BrandText::label(palette.name, Brand::font(11.5, QFont::DemiBold), Brand::text);
        paletteChoices.append(card(column(6, {new SwatchStrip(palette.colors), name}),
                                   [this, palette] { draft.applyPalette(palette); }));
    }
    return column(12, {new AdaptiveGrid(paletteChoices), colorRow(), contrast()});
}

QWidget* FunnelStepBrand::colorRow()
{
    auto* box = new QWidget;
    auto* layout = line(box, 14);
    layout->addWidget(colorEdit(QStringLiteral("Primär"), &FunnelConfig::Colors::primary));
    layout->addWidget(colorEdit(QStringLiteral("Akzent"), &FunnelConfig::Colors::accent));
    layout->addWidget(colorEdit(QStringLiteral("Hintergrund"), &FunnelConfig::Colors::background));
    // Each segment pairs its label with the value stored in the config: picking "Hell" passes
    // "light" to setMode(), and refresh() hands the stored value back.
    mode = new SegmentedControl({{QStringLiteral("Dunkel"), QStringLiteral("dark")}, {QStringLiteral("Hell"), QStringLiteral("light")}});
    mode->setFixedWidth(kModeWidth);
    connect(mode, &SegmentedControl::picked, this, [this](const QString& value) { Model::setMode(draft, value); });
    layout->addWidget(mode, 0, Qt::AlignVCenter);
    layout->addStretch();
    return box;
}

// `field` is a pointer to a member of Colors, so one function serves all three editors, and
// refresh() can read the matching colour through it. The palette's text colour gets no editor.
QWidget* FunnelStepBrand::colorEdit(const QString& label, Model::ColorField field)
{
    auto* well = new ColorWell;
    auto* edit = new QLineEdit;
    edit->setPlaceholderText(QStringLiteral("#"));
    edit->setFont(Brand::mono(11));
    edit->setFixedWidth(kHexWidth);
    // textEdited fires for typing only, so the setText() calls in refresh() and on leaving the
    // field do not write back to the draft.
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) { Model::typeColor(draft, field, text); });
    // Typing keeps the text as typed; leaving the field shows the stored colour.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, field] { edit->setText(draft.config().brand.colors.*field); });
    connect(well, &QAbstractButton::clicked, this, [this, field] {
        // open() returns at once, so the dialog lives on the heap and deletes itself on closing.
        // It starts from the colour stored at the time of the click, and colorSelected comes only
        // when the user confirms, so cancelling leaves the draft as it was.
        auto* dialog = new QColorDialog(Model::swatch(draft.config().brand.colors.*field), window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::WindowModal);
        connect(dialog, &QColorDialog::colorSelected, this,
                [this, field](const QColor& picked) { Model::setColor(draft, field, Model::hexString(picked)); });
        dialog->open();
    });
    editors.append({field, well, edit});
    auto* row = new QWidget;
    auto* layout = line(row, 5);
    layout->addWidget(well);
    layout->addWidget(edit);
    return column(3, {BrandText::label(label, Brand::font(10.5), Brand::muted), row});
}

// Makes the all-clear line and a fixed set of empty rows; showIssues() later fills as many as
// there are issues and hides the rest.
QWidget* FunnelStepBrand::contrast()
{
    contrastOk = symbolLine(u"checkmark.circle"_symbol,
                            BrandText::label(QStringLiteral("Kontrast in Ordnung (WCAG AA)"), Brand::font(11.5), Brand::lime),
                            Brand::lime);
    QList<QWidget*> rows{contrastOk};
    for (int i = 0; i < kIssueRows; ++i) {
        auto* text = wrapped(QString(), Brand::font(11.5), Brand::amber);
        auto* take = new QPushButton;
        take->setFont(Brand::font(11));
        connect(take, &QPushButton::clicked, this, [this, i] {
            // The rows are reused, so the click looks up the issue that row i stands for now. The
            // check covers a row beyond the current list and an issue without a suggestion.
            if (i < issues.size() && issues[i].suggestion)
                Model::apply(draft, issues[i].id, *issues[i].suggestion);
        });
        auto* row = new QWidget;
        auto* layout = line(row, 8);
        layout->addWidget(symbolLine(u"exclamationmark.triangle"_symbol, text, Brand::amber), 1);
        layout->addWidget(take);
        issueRows.append({row, text, take});
        rows.append(row);
    }
    return column(6, rows);
}

QWidget* FunnelStepBrand::fonts()
{
    fontNote = wrapped(QString(), Brand::font(11.5), Brand::amber);
    // As with the palettes, card i stands for pair i in refresh(). Headline and sample text are
    // set in the pair's own families, so the card shows the fonts and does not only name them.
    for (const FontPair& pair : FunnelPresets::fontPairs()) {
        auto* heading = BrandText::label(QStringLiteral("Überschrift"), PreviewFont::font(pair.heading.family, 17, QFont::Bold),
                                         Brand::text);
        auto* body = BrandText::label(QStringLiteral("Fließtext für dein Angebot"), PreviewFont::font(pair.body.family, 12),
                                      Brand::muted);
        auto* name = BrandText::label(Model::fontPairLabel(pair), Brand::mono(9.5), Brand::subtle);
        fontLabels.append(name);
        fontChoices.append(card(column(3, {heading, body, name}), [this, pair] { draft.applyFonts(pair); }));
    }
    auto* cards = new QWidget;
    place(grid(cards, 2, kGridSpacing), fontChoices, 2);
    return column(8, {symbolLine(u"exclamationmark.triangle"_symbol, fontNote, Brand::amber), cards});
}

// Builds the upload field and the generator side by side and leaves it to refresh() to show the
// one that fits the mode; "none" shows neither.
QWidget* FunnelStepBrand::logo()
{
    logoMode = new SegmentedControl({{QStringLiteral("Logo-Generator"), QStringLiteral("generator")},
                                     {QStringLiteral("Eigenes Logo"), QStringLiteral("upload")},
                                     {QStringLiteral("Ohne Logo"), QStringLiteral("none")}});
    logoMode->setMaximumWidth(kLogoModeWidth);
    connect(logoMode, &SegmentedControl::picked, this, [this](const QString& value) { Model::setLogoMode(draft, value); });
    upload = new FileField(QStringLiteral("Logo wählen …"), kLogoTypes);
    connect(upload, &FileField::pathChanged, this, [this](const QString& path) { Model::setLogoFile(draft, path); });
    uploadBox = column(10, {upload, uploadPreview()});
    panel = new LogoGeneratorPanel(draft);
    return column(12, {logoMode, uploadBox, panel});
}

QWidget* FunnelStepBrand::uploadPreview()
{
    auto* tiles = new QWidget;
    auto* layout = line(tiles, 10);
    // Two labels for the same image, one on a light and one on a dark ground, so a logo that
    // vanishes on either is noticed. showLogoImage() fills both.
    for (const QString& ground : {QStringLiteral("#ffffff"), QStringLiteral("#0a0a0a")}) {
        auto* image = new QLabel;
        image->setAlignment(Qt::AlignCenter);
        image->setFixedHeight(kLogoHeight);
        uploadImages.append(image);
        layout->addWidget(new GroundTile(image, ground, kTileRadius, kTileMargin));
    }
    uploadTiles = column(6, {tiles, BrandText::label(QStringLiteral("Vorschau auf hell und dunkel. Das Favicon wird aus den "
                                                                    "Initialen erzeugt."),
                                                     Brand::font(11), Brand::subtle)});
    return uploadTiles;
}

// Reads the texts back from the rows, so the result is what the form shows, in the same order as
// `issues`.
QStringList FunnelStepBrand::contrastLines() const
{
    if (issues.isEmpty())
        return {QStringLiteral("Kontrast in Ordnung (WCAG AA)")};
    QStringList lines;
    for (qsizetype i = 0; i < issues.size(); ++i)
        lines.append(issueRows[i].text->text());
    return lines;
}

void FunnelStepBrand::showIssues()
{
    const QList<ColorMath::Issue> found = ColorMath::check(draft.config().brand.colors);
    // `issues` starts empty and would equal an empty first result. Without issuesShown that first
    // pass would be skipped, and the blank rows would stay visible under the all-clear line.
    if (issuesShown && found == issues)
        return;
    issuesShown = true;
    issues = found;
    contrastOk->setVisible(issues.isEmpty());
    // Runs over all rows, not just the issues, so leftovers disappear: when 3 issues shrink to 1,
    // row 0 is filled again and rows 1 and 2 are hidden.
    for (qsizetype i = 0; i < issueRows.size(); ++i) {
        const IssueRow& row = issueRows[i];
        row.row->setVisible(i < issues.size());
        if (i >= issues.size())
            continue;
        row.text->setText(Model::issueLabel(issues[i]));
        const auto& suggestion = issues[i].suggestion;
        // An issue without a suggestion keeps its text but loses the button, since there is
        // nothing to take over.
        row.take->setVisible(suggestion.has_value());
        row.take->setText(suggestion ? Model::suggestionLabel(*suggestion) : QString());
        row.take->setIcon(dot(suggestion.value_or(QString())));
    }
}

void FunnelStepBrand::showLogoImage()
{
    const auto& file = draft.config().brand.logo.uploadFile;
    const qreal scale = devicePixelRatioF();
    // Asks for the size in device pixels, 88 at scale 2 and 55 at 1.25; the ratio set on the
    // pixmap below brings it back to 44 units. No file and a failed load both end as no image,
    // which hides the tiles with their caption.
    const auto image = file ? ImageCache::load(*file, int(std::ceil(kLogoHeight * scale))) : std::nullopt;
    uploadTiles->setVisible(image.has_value());
    // refresh() comes here on every draft change. The same cache key means the labels already hold
    // this image, so it is not converted again. The key is kept while the tiles are hidden, as the
    // labels keep their pixmaps too.
    if (!image || image->cacheKey() == shownImage)
        return;
    shownImage = image->cacheKey();
    QPixmap pixmap = QPixmap::fromImage(*image);
    pixmap.setDevicePixelRatio(scale);
    for (QLabel* label : uploadImages)
        label->setPixmap(pixmap);
}

// Also runs after changes made by this form's own controls, so what it sets must not count as user
// input: FileField::setPath() emits nothing, and setText() does not fire textEdited.
void FunnelStepBrand::refresh()
{
    const FunnelConfig& c = draft.config();
    const bool open = Model::isAuto(c);
    brandChoices[0]->setSelected(open);
    brandChoices[1]->setSelected(!open);
    directionBox->setVisible(Model::showsDirections(c));
    for (qsizetype i = 0; i < directionChoices.size(); ++i)
        directionChoices[i]->setSelected(Model::isDirectionChosen(c, ArtDirection::all().at(i)));

    // Colours and fonts are the user's to set only for an existing brand. The hidden sections are
    // still updated below, so they are current when they appear.
    colorBox->setVisible(!open);
    fontBox->setVisible(!open);
    for (qsizetype i = 0; i < paletteChoices.size(); ++i)
        paletteChoices[i]->setSelected(c.brand.paletteId == FunnelPresets::palettes().at(i).id);
    for (const ColorEditor& editor : editors) {
        const QString stored = c.brand.colors.*editor.field;
        // The editor record holds the well under a more general type; the cast relies on
        // colorEdit() putting only a ColorWell there.
        static_cast<ColorWell*>(editor.well)->setColor(stored);
        // A draft change can arrive in the middle of typing. Overwriting a focused field would
        // replace a half-typed value such as "#1a" and move the cursor; the well beside it follows
        // at once all the same.
        if (!editor.edit->hasFocus() && editor.edit->text() != stored)
            editor.edit->setText(stored);
    }
    mode->setValue(c.brand.mode);
    showIssues();
    // The note's parent is the box from symbolLine(), so the warning symbol goes with the text.
    fontNote->parentWidget()->setVisible(c.brand.fontNote.has_value());
    fontNote->setText(c.brand.fontNote.value_or(QString()));
    for (qsizetype i = 0; i < fontChoices.size(); ++i)
        fontChoices[i]->setSelected(c.brand.fontPairId == FunnelPresets::fontPairs().at(i).id);

    const QString& logo = c.brand.logo.mode;
    logoMode->setValue(logo);
    uploadBox->setVisible(logo == QStringLiteral("upload"));
    panel->setVisible(logo == QStringLiteral("generator"));
    // No stored file becomes an empty path, which empties the field and hides its clear button.
    upload->setPath(c.brand.logo.uploadFile.value_or(QString()));
    showLogoImage();
    portrait->setPath(c.brand.portraitFile.value_or(QString()));
}
