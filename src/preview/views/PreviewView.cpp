/*
 * Builds the preview window's widgets once and then keeps them in line with the
 * PreviewWindowModel. User input goes straight to the model's slots; the model answers with
 * changed(), and refresh() reads its whole state back into the widgets. Where writing to a widget
 * would signal the model again, the signals are blocked or the chosen signal fires for the user
 * only. The two web frames are the exception to the fixed set: they are made in refresh() once
 * there are pages, and deleted together when the window is hidden by the program.
 */
#include "PreviewView.h"
#include "PreviewNoteDelegate.h"
#include "PreviewWebFrame.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandText.h"
#include "ui/views/MicButton.h"
#include "preview/PreviewNoteList.h"
#include "core/Text.h"
#include "platform/HeapTrim.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kToolbarSpacing = 12;
constexpr int kPagePickerWidth = 280;
constexpr int kWidthPickerWidth = 220;
constexpr int kWebInset = 14;
constexpr int kWebSpacing = 16;
constexpr int kSidebarWidth = 280;
constexpr int kEditorHeight = 80;
constexpr int kIconSize = 16;
// The place text gets room for this many lines at most; a longer one is cut off.
constexpr int kPlaceLines = 3;

// Positions in `pages`, so they must match the order in which the constructor adds the widgets:
// the missing-project text first, the content second.
enum Page { missingPage, projectPage };
// Positions in `body` in the same way: the placeholder is added before the row with the web views
// and the sidebar.
enum Body { placeholderBody, webBody };

QFrame* divider(QFrame::Shape shape)
{
    auto* line = new QFrame;
    line->setFrameShape(shape);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(Brand::border.name()));
    return line;
}

QToolButton* symbolButton(const QString& symbol, const QString& tip)
{
    auto* button = new QToolButton;
    button->setIcon(Symbols::icon(symbol, kIconSize, Brand::text));
    button->setToolTip(tip);
    return button;
}

// A checked toggle (width mode, marking) stands out in the brand's lime.
const QString kToggleStyle = QStringLiteral(
    "QToolButton { padding: 4px 10px; }"
    "QToolButton:checked { background: rgba(200, 255, 61, 38); color: #C8FF3D; border: 1px solid rgba(200, 255, 61, 110); "
    "border-radius: 4px; }");

// refresh() runs on every change of the model, so a label whose text still stands is left alone.
void setTextIfChanged(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}
}

// `m` is declared before `noteRows`, so the list is built on a finished model. The widgets are all
// made before the first refresh(), which uses them without checking for null; only the web frames
// may be missing.
PreviewView::PreviewView(const QUuid& projectID, QWidget* parent)
    : QWidget(parent), m(projectID), noteRows(new PreviewNoteList(&m)), pages(new QStackedWidget)
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Brand::bg);
    setPalette(colours);

    auto* missing = BrandText::label(PreviewWindowModel::notFound, Brand::font(13), Brand::secondary);
    missing->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    missing->setContentsMargins(40, 40, 40, 40);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeToolbar());
    column->addWidget(divider(QFrame::HLine));
    body = new QStackedWidget;
    body->addWidget(makePlaceholder());
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    // Starts empty: makeWebs() fills its layout later. With the stretch of 1 it takes all the
    // width the fixed sidebar leaves, and the full width while the sidebar is hidden.
    webArea = new QWidget;
    auto* webs = new QHBoxLayout(webArea);
    webs->setContentsMargins(kWebInset, kWebInset, kWebInset, kWebInset);
    webs->setSpacing(kWebSpacing);
    rowLayout->addWidget(webArea, 1);
    sideDivider = divider(QFrame::VLine);
    rowLayout->addWidget(sideDivider);
    rowLayout->addWidget(makeSidebar());
    body->addWidget(row);
    column->addWidget(body, 1);

    pages->addWidget(missing);
    pages->addWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages);

    connect(&m, &PreviewWindowModel::changed, this, &PreviewView::refresh);
    refresh();
}

QWidget* PreviewView::makeToolbar()
{
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(kToolbarSpacing, kToolbarSpacing, kToolbarSpacing, kToolbarSpacing);
    row->setSpacing(kToolbarSpacing);

    row->addWidget(BrandText::label(QStringLiteral("Seite"), Brand::font(13), Brand::text));
    pageBox = new QComboBox;
    pageBox->setMaximumWidth(kPagePickerWidth);
    pageBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // textActivated comes only from a choice by the user, not from refreshToolbar() setting the
    // index.
    connect(pageBox, &QComboBox::textActivated, &m, &PreviewWindowModel::setPage);
    row->addWidget(pageBox);

    auto* segments = new QWidget;
    segments->setFixedWidth(kWidthPickerWidth);
    auto* segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    widths = new QButtonGroup(this);
    const std::pair<PreviewWindowModel::Width, QString> choices[] = {{PreviewWindowModel::Width::both, QStringLiteral("Beide")},
                                                                     {PreviewWindowModel::Width::phone, QStringLiteral("Handy")},
                                                                     {PreviewWindowModel::Width::desktop, QStringLiteral("Desktop")}};
    for (const auto& [width, title] : choices) {
        auto* button = new QToolButton;
        button->setText(title);
        button->setCheckable(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The enum value serves as the button's id: idClicked turns it back into a Width, and
        // widthButton() and refreshToolbar() find the button by it.
        widths->addButton(button, int(width));
        segmentRow->addWidget(button);
    }
    // idClicked fires for clicks alone, so the setChecked() in refreshToolbar() does not come back
    // to the model.
    connect(widths, &QButtonGroup::idClicked, this, [this](int id) { m.setWidth(PreviewWindowModel::Width(id)); });
    segments->setStyleSheet(kToggleStyle);
    row->addWidget(segments);

    mark = symbolButton(u"hand.point.up.left"_symbol, PreviewWindowModel::markTip);
    mark->setText(QStringLiteral("Anmerken"));
    mark->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    mark->setCheckable(true);
    mark->setStyleSheet(kToggleStyle);
    // Unlike a click signal, toggled also fires when the code sets the state, so refreshToolbar()
    // has to block it.
    connect(mark, &QToolButton::toggled, &m, &PreviewWindowModel::setMarking);
    row->addWidget(mark);
    row->addStretch(1);

    busy = BrandText::busyIndicator();
    row->addWidget(busy);
    workingText = BrandText::label(PreviewWindowModel::working, Brand::font(11.5), Brand::secondary);
    row->addWidget(workingText);

    reload = symbolButton(u"arrow.clockwise"_symbol, QStringLiteral("Neu laden"));
    connect(reload, &QToolButton::clicked, &m, &PreviewWindowModel::reload);
    row->addWidget(reload);

    // Without a title at first; refreshToolbar() sets title, tip and state once there is a review
    // task, and hides the button otherwise.
    accept = new BrandPrimaryButton(QString());
    accept->setCompact(true);
    connect(accept, &QPushButton::clicked, &m, &PreviewWindowModel::accept);
    row->addWidget(accept);
    return bar;
}

QWidget* PreviewView::makePlaceholder()
{
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setSpacing(8);
    column->addStretch(1);
    auto* symbol = new QLabel;
    symbol->setPixmap(Symbols::icon(u"rectangle.dashed"_symbol, 34, Brand::subtle).pixmap(34, 34));
    symbol->setAlignment(Qt::AlignCenter);
    column->addWidget(symbol);
    auto* title = BrandText::label(PreviewWindowModel::noPageTitle, Brand::font(15, QFont::DemiBold), Brand::text);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    emptyText = BrandText::label(m.emptyText(), Brand::font(12), Brand::secondary);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setWordWrap(true);
    column->addWidget(emptyText);
    column->addStretch(1);
    return holder;
}

QWidget* PreviewView::makeSidebar()
{
    side = new QWidget;
    // The insets are added on both sides, 280 + 2 * 14 = 308, so that 280 pixels remain for the
    // contents.
    side->setFixedWidth(kSidebarWidth + 2 * kWebInset);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(kWebInset, kWebInset, kWebInset, kWebInset);
    column->setSpacing(10);
    column->addWidget(BrandText::label(QStringLiteral("Anmerkungen"), Brand::font(14, QFont::Bold), Brand::text));

    placeText = BrandText::label(QString(), Brand::font(11.5), Brand::secondary);
    placeText->setWordWrap(true);
    // The height follows the font: with a line spacing of 15 pixels the label may grow to 45 and
    // no further, so a long place cannot push the notes down.
    placeText->setMaximumHeight(QFontMetrics(placeText->font()).lineSpacing() * kPlaceLines);
    column->addWidget(placeText);

    auto* field = new QWidget;
    auto* fieldGrid = new QGridLayout(field);
    fieldGrid->setContentsMargins(0, 0, 0, 0);
    edit = new QPlainTextEdit;
    edit->setFixedHeight(kEditorHeight);
    edit->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid rgba(242, 243, 244, 77); border-radius: 6px; }"));
    // The model holds the text after each keystroke; refreshSidebar() compares against it before
    // it writes to the editor.
    connect(edit, &QPlainTextEdit::textChanged, this, [this] { m.setText(edit->toPlainText()); });
    fieldGrid->addWidget(edit, 0, 0);
    // Shares the editor's grid cell and is added after it, so it lies on top in the lower right
    // corner.
    fieldGrid->addWidget(new MicButton(edit, QStringLiteral("Anmerkung diktieren")), 0, 0, Qt::AlignRight | Qt::AlignBottom);
    column->addWidget(field);

    keep = new QPushButton(QStringLiteral("Merken"));
    connect(keep, &QPushButton::clicked, &m, &PreviewWindowModel::keep);
    column->addWidget(keep, 0, Qt::AlignLeft);

    notes = new QListView;
    notes->setModel(noteRows);
    auto* delegate = new PreviewNoteDelegate(notes);
    connect(delegate, &PreviewNoteDelegate::removeRequested, &m, &PreviewWindowModel::remove);
    notes->setItemDelegate(delegate);
    notes->setFrameShape(QFrame::NoFrame);
    // A bar that is always there keeps the width for the notes the same whether or not they fit.
    notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notes->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    notes->setSelectionMode(QAbstractItemView::NoSelection);
    notes->setResizeMode(QListView::Adjust);
    // The list and its viewport each paint a background of their own; both are switched off so the
    // window's colour shows through.
    notes->setAutoFillBackground(false);
    notes->viewport()->setAutoFillBackground(false);
    column->addWidget(notes, 1);

    send = new BrandPrimaryButton(QString());
    connect(send, &QPushButton::clicked, &m, &PreviewWindowModel::send);
    column->addWidget(send, 0, Qt::AlignLeft);
    later = BrandText::label(PreviewWindowModel::sendLater, Brand::font(11), Brand::secondary);
    column->addWidget(later);
    refusal = BrandText::label(QString(), Brand::font(11), Brand::danger);
    refusal->setWordWrap(true);
    column->addWidget(refusal);
    return side;
}

// Called by each refresh() with pages, so it returns at once when the frames exist. Both are made
// together even if only one is shown; elsewhere a check of `desktop` therefore answers for `phone`
// too.
void PreviewView::makeWebs()
{
    const auto project = m.project();
    if (desktop || !project)
        return;
    desktop = PreviewWebFrame::make(project->path, PreviewWindowModel::kDesktopWidth);
    phone = PreviewWebFrame::make(project->path, PreviewWindowModel::kPhoneWidth);
    // The phone frame keeps its CSS width in pixels, while the desktop frame takes the remaining
    // room and its page is scaled to it.
    phone->setFixedWidth(PreviewWindowModel::kPhoneWidth);
    webArea->layout()->addWidget(desktop);
    webArea->layout()->addWidget(phone);
    for (PreviewWebFrame* web : {desktop, phone})
        connect(web, &PreviewWebFrame::picked, &m, &PreviewWindowModel::pick);
}

QAbstractButton* PreviewView::widthButton(PreviewWindowModel::Width width) const
{
    return widths->button(int(width));
}

void PreviewView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Web views freed at the last close come back showing the same page.
    refresh();
    m.setOnScreen(true);
}

void PreviewView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Before dropWebs(): a changed() from the model runs refresh(), which would make the frames
    // again if they were already gone.
    m.setOnScreen(false);
    // Each pair of web views holds hundreds of megabytes in the engine: a closed window gives
    // them back (the last one the engine's whole process), a minimised one (a spontaneous
    // hide) keeps them.
    if (!event->spontaneous())
        dropWebs();
}

void PreviewView::dropWebs()
{
    if (!desktop)
        return;
    delete desktop;
    delete phone;
    // Null means "no frames" to makeWebs(), refreshWebs() and this method; a pointer left behind
    // would be used after the delete.
    desktop = phone = nullptr;
    HeapTrim::soon();
}

void PreviewView::refresh()
{
    const auto project = m.project();
    // Without a project only the text page is shown, and the widgets on the other page keep their
    // last values.
    pages->setCurrentIndex(project ? projectPage : missingPage);
    if (!project)
        return;
    refreshToolbar(*project);
    const bool hasPages = !m.pages().isEmpty();
    body->setCurrentIndex(hasPages ? webBody : placeholderBody);
    emptyText->setText(m.emptyText());
    // Before refreshWebs(), so that new frames get their page in the same pass. If the pages
    // vanish later, existing frames stay but are hidden behind the placeholder and get no inputs.
    if (hasPages)
        makeWebs();
    refreshWebs();
    refreshSidebar();
}

void PreviewView::refreshToolbar(const Project& project)
{
    QStringList listed;
    for (int row = 0; row < pageBox->count(); ++row)
        listed.append(pageBox->itemText(row));
    // Holds to the end of the method, over the refill and the choice of the index.
    const QSignalBlocker quietPages(pageBox);
    // Refilled only when the pages differ; clearing the box each time would disturb a list the
    // user has open.
    if (listed != m.pages()) {
        pageBox->clear();
        pageBox->addItems(m.pages());
    }
    // indexOf() gives -1 for a page that is not listed, and the box then shows no choice.
    pageBox->setCurrentIndex(int(m.pages().indexOf(m.page())));
    widths->button(int(m.width()))->setChecked(true);
    {
        // Otherwise setChecked() would emit toggled and call setMarking() in the middle of a
        // refresh.
        const QSignalBlocker quiet(mark);
        mark->setChecked(m.marking());
    }
    const bool running = PreviewWindowModel::running(project);
    busy->setVisible(running);
    workingText->setVisible(running);
    const auto review = PreviewWindowModel::reviewTask(project);
    accept->setVisible(review.has_value());
    if (review) {
        accept->setText(PreviewWindowModel::acceptTitle(*review));
        accept->setEnabled(m.canAccept());
        accept->setToolTip(Text::verbatim(m.acceptTip(*review)));
    }
}

void PreviewView::refreshWebs()
{
    if (!desktop)
        return;
    desktop->setVisible(m.showsDesktop());
    phone->setVisible(m.showsPhone());
    auto* webs = static_cast<QHBoxLayout*>(webArea->layout());
    // The phone alone stands in the middle; beside the desktop it keeps its own width.
    webs->setAlignment(phone, m.showsDesktop() ? Qt::Alignment() : Qt::AlignHCenter);
    // One set of inputs for both frames, so they show the same page at the same stamp.
    const PreviewWebState::Inputs inputs{m.page(), m.stamp(), m.marking()};
    for (PreviewWebFrame* web : {desktop, phone})
        if (web->isVisibleTo(this))
            web->follow(inputs);
}

void PreviewView::refreshSidebar()
{
    const bool shown = m.showsSidebar();
    side->setVisible(shown);
    sideDivider->setVisible(shown);
    const bool hasPlace = !m.place().isEmpty();
    setTextIfChanged(placeText, hasPlace ? m.place() : PreviewWindowModel::placeHint);
    BrandText::setColor(placeText, hasPlace ? Brand::lime : Brand::secondary);
    // setPlainText() throws away the cursor's place and the undo history. While the user types,
    // the model already has the same text and the editor is left alone; only a text changed by the
    // model, such as one emptied, is written here.
    if (edit->toPlainText() != m.text()) {
        // Without the block the new text would go back to the model through textChanged.
        const QSignalBlocker quiet(edit);
        edit->setPlainText(m.text());
    }
    keep->setEnabled(m.canKeep());
    send->setText(m.sendTitle());
    send->setEnabled(m.canSend());
    later->setVisible(m.showsSendLater());
    setTextIfChanged(refusal, m.refusal());
    refusal->setVisible(!m.refusal().isEmpty());
}
