/*
 * Builds the funnel-hack page once in the constructor and afterwards only brings its widgets into
 * line with the page model. User input goes straight to the model; its changed signal comes back
 * to update(), which refreshes texts and button states, picks the card and rebuilds the list. The
 * result view and the list rows are created later, and both are compared with what was last shown,
 * so a change that concerns neither leaves them alone. header() and form() fill member pointers
 * and have to run before the first update().
 */
#include "FunnelHackView.h"
#include "FunnelHackResultView.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandCard.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandText.h"
#include "ui/views/SegmentedControl.h"
#include "agents/views/AgentTag.h"
#include "ui/views/FBSection.h"
#include "funnelscan/FunnelHackPageModel.h"
#include "funnelscan/FunnelScanRun.h"
#include "funnelscan/ScanResultCache.h"
#include "funnelscan/views/ScanProgressView.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// The layout starts without a parent. Each caller passes it to setLayout() or addLayout(), which
// takes ownership.
QHBoxLayout* row(int spacing)
{
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Runs the dialog in a nested event loop and returns only after an answer, so the model can use
// the result at once. Comparing with the accept button makes every other way out a no: the reject
// button, Escape and closing the window all give false.
bool askConsent(QWidget* parent, const FunnelHackPageModel::Consent& consent)
{
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("Funnel-Hacking"));
    box.setText(consent.message);
    box.setInformativeText(consent.informativeText);
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(consent.buttons.value(0), QMessageBox::AcceptRole);
    box.addButton(consent.buttons.value(1), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == yes;
}
}

FunnelHackView::FunnelHackView(QWidget* parent)
    : QWidget(parent)
    , page(new FunnelHackPageModel(this))
{
    page->askConsent = [this](const FunnelHackPageModel::Consent& consent) { return askConsent(this, consent); };
    // Has no parent until setWidget() below hands it to the scroll area, whose alignment keeps the
    // column at the top left once the window is wider than the limit.
    auto* content = new QWidget;
    content->setMaximumWidth(980);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    column->addWidget(header());

    // One slot holds the form, the progress card and, while one is open, the result view. The
    // first two live as long as the page and are only shown or hidden, so typed input survives a
    // scan.
    cardSlot = new QVBoxLayout;
    cardSlot->setContentsMargins(0, 0, 0, 0);
    formCard = form();
    progress = new ScanProgressView(FunnelScanRun::shared(), content);
    connect(progress, &ScanProgressView::showResult, page, &FunnelHackPageModel::showResult);
    cardSlot->addWidget(formCard);
    cardSlot->addWidget(progress);
    column->addLayout(cardSlot);

    error = BrandText::label({}, Brand::font(12), Brand::danger, content);
    error->setWordWrap(true);
    column->addWidget(error);

    list = new QWidget(content);
    rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 6, 0, 0);
    rows->setSpacing(8);
    column->addWidget(list);
    column->addStretch();

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // The signal reports later changes only, so the first state is fetched by hand. This stays
    // last because update() uses the widget pointers set above.
    connect(page, &FunnelHackPageModel::changed, this, &FunnelHackView::update);
    update();
}

QWidget* FunnelHackView::header()
{
    auto* box = new QWidget;
    auto* layout = row(12);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(BrandText::label(QStringLiteral("Funnel-Hacking"), Brand::font(22, QFont::Black), Brand::text, box));
    auto* about = BrandText::label(QStringLiteral("Ein erfolgreicher Funnel als Vorlage: Seiten, Screenshots, Videos, "
                                                  "Design-Werte und Technik automatisch erfassen, dann sehr nah "
                                                  "modellieren – mit eigenen Inhalten."),
                                   Brand::font(12), Brand::muted, box);
    about->setWordWrap(true);
    titles->addWidget(about);
    layout->addLayout(titles, 1);
    importButton = new QPushButton(Symbols::icon(u"square.and.arrow.down"_symbol, 14, Brand::text), {}, box);
    importButton->setToolTip(QStringLiteral("ZIP aus dem KALMORA-Addon (Aufnahme im Format funnelhack/)"));
    connect(importButton, &QPushButton::clicked, this, &FunnelHackView::chooseZip);
    layout->addWidget(importButton, 0, Qt::AlignTop);
    box->setLayout(layout);
    return box;
}

QWidget* FunnelHackView::form()
{
    auto* card = new BrandCard;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);

    auto* address = new QLineEdit(card);
    address->setPlaceholderText(QStringLiteral("Link zur Webseite oder zum Funnel (https://…)"));
    connect(address, &QLineEdit::textChanged, page, &FunnelHackPageModel::setUrl);
    connect(address, &QLineEdit::returnPressed, page, [this] { page->start(); });
    column->addWidget(new FBSection(QStringLiteral("1 · Vorbild"), {}, address, card));

    auto* options = new QWidget(card);
    auto* optionColumn = new QVBoxLayout(options);
    optionColumn->setContentsMargins(0, 0, 0, 0);
    optionColumn->setSpacing(8);
    auto* controls = row(18);
    // The stepper says what it counts, so no label beside it repeats its number.
    auto* stepper = new QSpinBox(options);
    stepper->setObjectName(QStringLiteral("maxSteps"));
    stepper->setPrefix(FunnelHackPageModel::stepsPrefix());
    // The range comes before the value because a spin box clamps to its current range, 0 to 99 by
    // default. The connection follows last, so the start value is not reported back to the model
    // as a user change.
    stepper->setRange(FunnelHackPageModel::kMinSteps, FunnelHackPageModel::kMaxSteps);
    stepper->setValue(page->maxSteps());
    connect(stepper, &QSpinBox::valueChanged, page, &FunnelHackPageModel::setMaxSteps);
    controls->addWidget(stepper);
    auto* video = new QCheckBox(QStringLiteral("Scroll-Videos aufnehmen"), options);
    video->setChecked(page->video());
    connect(video, &QCheckBox::toggled, page, &FunnelHackPageModel::setVideo);
    controls->addWidget(video);
    auto* optin = new QCheckBox(QStringLiteral("Opt-in mit Wegwerf-Postfach"), options);
    // clicked fires for the user only, not for setChecked(), so writing the box back here cannot
    // loop. The model has the last word: if setOptin(true) leaves optin() at false, the tick just
    // made is taken away again.
    connect(optin, &QCheckBox::clicked, page, [this, optin](bool on) {
        page->setOptin(on);
        optin->setChecked(page->optin());
    });
    connect(page, &FunnelHackPageModel::changed, optin, [this, optin] { optin->setChecked(page->optin()); });
    controls->addWidget(optin);
    controls->addStretch();
    optionColumn->addLayout(controls);
    estimate = BrandText::label({}, Brand::font(11.5), Brand::subtle, options);
    optionColumn->addWidget(estimate);
    auto* agents = row(8);
    agents->addWidget(BrandText::label(QStringLiteral("Analyse danach mit"), Brand::font(11.5), Brand::muted, options));
    auto* picker = new SegmentedControl(agentChoices(), options);
    picker->setObjectName(QStringLiteral("analysisAgent"));
    picker->setFixedWidth(220);
    picker->setValue(rawValue(page->agent()));
    connect(picker, &SegmentedControl::picked, page,
            [this](const QString& agent) { page->setAgent(fromRaw<Agent>(agent).value_or(Agent::claude)); });
    agents->addWidget(picker);
    agents->addStretch();
    optionColumn->addLayout(agents);
    column->addWidget(new FBSection(QStringLiteral("2 · Optionen"), {}, options, card));

    auto* startRow = row(12);
    startButton = new BrandPrimaryButton(QStringLiteral("Scan starten"), card);
    connect(startButton, &QPushButton::clicked, page, [this] { page->start(); });
    startRow->addWidget(startButton);
    startRow->addWidget(BrandText::label(
        QStringLiteral("Läuft im Hintergrund in Chrome (unsichtbar). Du kannst jederzeit abbrechen."), Brand::font(11),
        Brand::subtle, card));
    startRow->addStretch();
    column->addLayout(startRow);

    auto* fair = BrandText::label(FunnelHackPageModel::fairText(), Brand::font(11.5), Brand::subtle, card);
    fair->setWordWrap(true);
    fair->setContentsMargins(12, 12, 12, 12);
    fair->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 10px; }").arg(Brand::surface.name()));
    column->addWidget(fair);
    return card;
}

// Hides QWidget::update(), so a plain update() call in this class syncs with the model and does
// not schedule a repaint. It reads the whole state each time, whatever changed.
void FunnelHackView::update()
{
    importButton->setText(page->importLabel());
    importButton->setEnabled(!page->importing());
    startButton->setEnabled(page->canStart());
    estimate->setText(page->estimate());
    error->setText(page->error().value_or(QString()));
    error->setVisible(page->error().has_value());
    showCard();
    rebuildList();
}

// Form and progress are toggled, while a result view is made for one folder and replaced when the
// folder changes. shownResult holds the folder on display, empty for none. Going from folder a to
// b swaps the view, going from b to the form removes it, and another update on b stops at the
// comparison.
void FunnelHackView::showCard()
{
    const FunnelHackPageModel::Card card = page->card();
    formCard->setVisible(card == FunnelHackPageModel::Card::form);
    progress->setVisible(card == FunnelHackPageModel::Card::progress);
    const QString folder = card == FunnelHackPageModel::Card::result ? *page->selected() : QString();
    if (folder == shownResult)
        return;
    delete resultView;
    resultView = nullptr;
    shownResult = folder;
    if (folder.isEmpty())
        return;
    auto* view = new FunnelHackResultView(*ScanResultCache::load(folder));
    connect(view, &FunnelHackResultView::closeRequested, page, [this] { page->select(std::nullopt); });
    resultView = view;
    cardSlot->addWidget(view);
}

// Replaces the rows only when their content differs from what is shown, so unrelated changes do
// not swap the button under the pointer. Two states stay apart: no value means the list is not
// wanted, while an empty list of rows still gets its heading.
void FunnelHackView::rebuildList()
{
    const auto wanted = page->showsList() ? std::optional(page->rows()) : std::nullopt;
    if (wanted == shownRows)
        return;
    shownRows = wanted;
    // takeAt() passes the item to the caller, and an item does not own its widget, so both are
    // deleted. The loop ends when the layout is empty and returns null.
    while (QLayoutItem* item = rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    list->setVisible(wanted.has_value());
    if (!wanted)
        return;
    rows->addWidget(BrandText::label(QStringLiteral("DEINE FUNNEL-HACKS"), Brand::mono(10, QFont::Medium), Brand::subtle, list));
    for (const FunnelHackPageModel::Row& entry : *wanted) {
        auto* button = new QPushButton(list);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        // A push button computes its size from its own text and icon and ignores the layout put
        // inside it, so the height is set here: 48 less the card's margins of 12 above and below
        // leaves 24 for the line.
        button->setMinimumHeight(48);
        auto* card = new BrandCard(button);
        auto* line = new QHBoxLayout(card);
        line->setContentsMargins(12, 12, 12, 12);
        line->setSpacing(10);
        auto* scope = new QLabel(card);
        scope->setPixmap(Symbols::icon(u"scope"_symbol, 14, Brand::lime).pixmap(14, 14));
        line->addWidget(scope);
        line->addWidget(BrandText::label(entry.name, Brand::font(13, QFont::DemiBold), Brand::text, card));
        if (entry.steps)
            line->addWidget(BrandText::label(QStringLiteral("%1 Schritte").arg(*entry.steps), Brand::font(11),
                                             Brand::subtle, card));
        line->addStretch();
        line->addWidget(new AgentTag(entry.agent, false, card));
        auto* chevron = new QLabel(card);
        chevron->setPixmap(Symbols::icon(u"chevron.right"_symbol, 12, Brand::subtle).pixmap(12, 12));
        line->addWidget(chevron);
        // The card covers the whole button; this attribute sends mouse events past it and its
        // labels to the button.
        card->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* fill = new QVBoxLayout(button);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(card);
        // The folder is captured by value because entry is gone once this method returns.
        connect(button, &QPushButton::clicked, page, [this, folder = entry.scanFolder] { page->select(folder); });
        rows->addWidget(button);
    }
}

// open() returns at once, so nothing after it may count on a choice. A cancelled dialog does not
// emit fileSelected and therefore imports nothing; either way the dialog deletes itself on
// closing.
void FunnelHackView::chooseZip()
{
    auto* dialog = new QFileDialog(this, QStringLiteral("Aufnahme importieren"), QDir::homePath(),
                                   QStringLiteral("ZIP-Archiv (*.zip)"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, page, &FunnelHackPageModel::importZip);
    dialog->open();
}
