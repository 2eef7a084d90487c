/*
 * Builds the persona page once, in the constructor, as nested layouts inside a scroll area: each
 * make function returns a finished section and the constructor stacks them from top to bottom. The
 * helpers at the top turn wording from PersonaPageModel into styled labels. Afterwards
 * LiveEvents::changed refills the link grid, and each show makes the guide banner check again
 * whether it may be seen. The LiveEvents object is held by reference, so it has to outlive the
 * view.
 */
#include "PersonaView.h"
#include "PersonaChatButton.h"
#include "PersonaClaim.h"
#include "PersonaLinkGrid.h"
#include "PersonaPortrait.h"
#include "PersonaSignature.h"
#include "PersonaSocialCard.h"
#include "TreskoBar.h"
#include "ui/Brand.h"
#include "ui/views/BrandStyle.h"
#include "ui/views/BrandText.h"
#include "maker/LiveEvents.h"
#include "maker/Persona.h"
#include "maker/PersonaPageModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Gap between the rows inside a section, shared by the text column, the links and the social
// block; the sections themselves are kSectionSpacing apart.
constexpr int kStackSpacing = 12;

QLabel* overlineLabel(const QString& text)
{
    QFont font = Brand::mono(10, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    return BrandText::label(PersonaPageModel::overline(text), font, Brand::subtle);
}

// One call makes one line of the headline. Name and claim differ in colour, so they are two
// labels.
QLabel* headlineLabel(const QString& text, const QColor& color)
{
    QFont font = Brand::font(30, QFont::ExtraBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.6);
    return BrandText::label(text, font, color);
}

// The biography wraps in full, 3 px apart beyond the font's own line spacing.
QLabel* biographyLabel()
{
    // The text is escaped because the label reads rich text: a bare < or & in it would otherwise
    // count as markup.
    auto* label = new QLabel(QStringLiteral("<p style=\"-qt-line-height-type: line-distance; line-height: 3px;\">%1</p>")
                                 .arg(PersonaPageModel::biography().toHtmlEscaped()));
    label->setTextFormat(Qt::RichText);
    label->setFont(Brand::font(13));
    BrandText::setColor(label, Brand::muted);
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return label;
}

QLabel* factChip(const QString& text)
{
    auto* chip = BrandText::label(text, Brand::font(11, QFont::DemiBold), Brand::text);
    chip->setContentsMargins(9, 4, 9, 4);
    // The style sheet draws a border of 1 px on each side and the margins add 4 px above and
    // below, hence 2 and 8. A font 14 px high gives a chip of 24 px with a radius of 12, so its
    // ends are half circles.
    const int height = QFontMetrics(chip->font()).height() + 8 + 2;
    chip->setFixedHeight(height);
    chip->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: %3px;")
                            .arg(Brand::card.name(), Brand::border.name())
                            .arg(height / 2));
    return chip;
}

QLabel* captionLabel()
{
    // The caption comes in three runs, the middle one in lime. value() yields an empty string for
    // a run that is not there, so a shorter list leaves a gap instead of failing.
    const QStringList runs = PersonaPageModel::signatureCaption();
    // All four values go into one arg() call, which fills the places in a single pass: a percent
    // sign and digit inside a run are not taken for a place.
    auto* label = new QLabel(QStringLiteral("%1<span style=\"color:%4\">%2</span>%3")
                                 .arg(runs.value(0).toHtmlEscaped(), runs.value(1).toHtmlEscaped(),
                                      runs.value(2).toHtmlEscaped(), Brand::lime.name()));
    label->setTextFormat(Qt::RichText);
    label->setFont(Brand::font(11.5));
    BrandText::setColor(label, Brand::subtle);
    return label;
}

QWidget* closingLabel()
{
    return BrandText::label(PersonaPageModel::closingLine(), Brand::mono(10), Brand::subtle);
}
}

PersonaView::PersonaView(LiveEvents& live, QWidget* parent)
    : QScrollArea(parent)
    , live(live)
{
    using namespace PersonaPageModel;
    BrandStyle::applyRoot(this);
    setFrameShape(QFrame::NoFrame);
    // At the window's smallest its cards need more than the page's width: it scrolls sideways
    // then rather than cutting them off.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // With the bar always there, the width left for the column does not jump when the content
    // grows past the viewport or shrinks below it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lets the page follow the viewport's width, which the wrapping biography and the stretched
    // cards need.
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, Brand::bg);
    viewport()->setPalette(palette);

    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    content = new QWidget;
    content->setMaximumWidth(kMaxWidth);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(kInset, kInset, kInset, kInset);
    stack->setSpacing(kSectionSpacing);
    stack->addWidget(makeHero());
    // Created without a parent and taken over by addWidget. If the banner may not be shown it has
    // already hidden itself by then, and the layout respects that.
    tresko = new TreskoBar(true);
    stack->addWidget(tresko);
    stack->addWidget(makeLinks());
    stack->addWidget(makeSocials());
    stack->addWidget(closingLabel());
    stack->addStretch();
    // The content takes the whole width until it reaches kMaxWidth. Only then does the empty
    // stretch behind it receive the rest, which keeps the column at the left edge rather than
    // centred.
    row->addWidget(content, 1);
    row->addStretch(0);
    // The scroll area owns the page from here on, and with it every section inside.
    setWidget(page);

    // Connected last, when linkGrid exists; makeLinks has already filled the grid for the first
    // time.
    connect(&live, &LiveEvents::changed, this, &PersonaView::rebuildLinks);
}

QWidget* PersonaView::makeHero()
{
    heroBlock = new QWidget;
    auto* row = new QHBoxLayout(heroBlock);
    row->setContentsMargins(0, 0, 0, 0);
    picture = new PersonaPortrait;
    // The badge overhangs into the gap, as it does not count for the row.
    row->setSpacing(PersonaPageModel::kSectionSpacing - picture->overhang());
    row->addWidget(picture, 0, Qt::AlignTop);
    row->addWidget(makeTextColumn(), 1, Qt::AlignTop);
    return heroBlock;
}

QWidget* PersonaView::makeTextColumn()
{
    auto* column = new QWidget;
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kStackSpacing);
    stack->addWidget(overlineLabel(QStringLiteral("Wer hinter NUBRIK steht")));
    // A layout of its own without spacing, so name and claim read as one headline instead of
    // standing kStackSpacing apart.
    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    lines->addWidget(headlineLabel(PersonaPageModel::headlineName(), Brand::text));
    lines->addWidget(headlineLabel(PersonaPageModel::headlineClaim(), Brand::subtle));
    stack->addLayout(lines);
    stack->addWidget(new PersonaClaim(17));
    stack->addWidget(biographyLabel());

    auto* facts = new QHBoxLayout;
    facts->setSpacing(8);
    for (const QString& fact : PersonaPageModel::facts())
        facts->addWidget(factChip(fact), 0, Qt::AlignVCenter);
    // The stretch takes the spare width, so the chips keep their natural size at the left.
    facts->addStretch();
    stack->addLayout(facts);

    auto* signature = new QHBoxLayout;
    signature->setContentsMargins(0, 4, 0, 0);
    signature->setSpacing(12);
    signature->addWidget(new PersonaSignature(46), 0, Qt::AlignVCenter);
    signature->addWidget(captionLabel(), 0, Qt::AlignVCenter);
    signature->addStretch();
    stack->addLayout(signature);
    return column;
}

QWidget* PersonaView::makeLinks()
{
    links = new QWidget;
    auto* stack = new QVBoxLayout(links);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kStackSpacing);
    stack->addWidget(overlineLabel(QStringLiteral("Downloads, Add-on & Angebote")));
    linkGrid = new PersonaLinkGrid;
    stack->addWidget(linkGrid);
    // Must follow the creation of linkGrid, which rebuildLinks uses without a check.
    rebuildLinks();
    return links;
}

QWidget* PersonaView::makeSocials()
{
    auto* section = new QWidget;
    auto* stack = new QVBoxLayout(section);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kStackSpacing);
    stack->addWidget(overlineLabel(QStringLiteral("Folge mir")));
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    for (const Persona::Social& profile : Persona::socials()) {
        auto* card = new PersonaSocialCard(profile);
        // The list only serves socialCards(); the cards belong to the widget tree.
        socials << card;
        row->addWidget(card, 1, Qt::AlignVCenter);
    }
    stack->addLayout(row);
    chat = new PersonaChatButton;
    stack->addWidget(chat, 0, Qt::AlignLeft);
    return section;
}

// Hands the grid the complete list each time instead of changing single cards, so it serves the
// first fill as well as later changes.
void PersonaView::rebuildLinks()
{
    linkGrid->setLinks(Persona::links(live));
}

// The banner has no timer of its own. If its hidden period ran out while the page was closed, this
// call is what brings it back.
void PersonaView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    tresko->recheck();
}
