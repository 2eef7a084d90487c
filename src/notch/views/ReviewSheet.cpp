/*
 * Builds a sheet of header, scrolling body and footer once, then keeps its changing parts current
 * in refresh(). Store changes, the second tick and setChanging() all lead there; it takes the live
 * task from ReviewSheetModel and picks one of three footer pages. `task` keeps the state it was
 * opened with and is what live() starts from, while project and agent stay as found at
 * construction. The first show asks for the session review and the changed files. Buttons that
 * finish the sheet emit closeRequested(), which open() ties to the dialog.
 */
#include "ReviewSheet.h"
#include "agents/Karvex.h"
#include "agents/views/KarvexBox.h"
#include "runs/views/RunWindow.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandText.h"
#include "ui/views/MicButton.h"
#include "ui/views/SecondTick.h"
#include "ui/views/SheetDialog.h"
#include "preview/PreviewLauncher.h"
#include "notch/views/QualityBox.h"
#include "platform/ChangedFiles.h"
#include "notch/Inbox.h"
#include "notch/ReviewSheetModel.h"
#include "notch/views/TextsBox.h"
#include "projects/ProjectStore.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QFrame* divider()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    // Plain draws the line in the foreground colour alone, which is the one the style sheet sets;
    // the other shadows would shade it.
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(Brand::border.name()));
    return line;
}

QLabel* iconLabel(const QString& symbol, qreal size, const QColor& color)
{
    auto* label = new QLabel;
    label->setPixmap(Symbols::icon(symbol, size, color).pixmap(int(size), int(size)));
    return label;
}

QPushButton* plainButton(const QString& text, const QString& name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    return button;
}
}

// `agent` is worked out from `project`, so the class must go on declaring project before agent:
// members are initialised in that order.
ReviewSheet::ReviewSheet(const PipelineTask& opened, QWidget* parent)
    : QWidget(parent), task(opened), project(ReviewSheetModel::project(ReviewSheetModel::live(opened))),
      agent(ReviewSheetModel::agent(ReviewSheetModel::live(opened), project))
{
    setObjectName(QStringLiteral("reviewSheet"));
    setFixedSize(kSize);
    setWindowTitle(opened.title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header());
    column->addWidget(divider());
    column->addWidget(body(), 1);
    column->addWidget(divider());
    column->addWidget(footer());
    connect(&ProjectStore::shared(), &ProjectStore::changed, this, &ReviewSheet::refresh);
    // The checking line ends by the clock alone.
    connect(&SecondTick::shared(), &SecondTick::tick, this, &ReviewSheet::refresh);
    SecondTick::shared().listen(this);
    // Comes last because it writes through the pointers that header(), body() and footer() set;
    // until then they are null.
    refresh();
}

ReviewSheet* ReviewSheet::open(const PipelineTask& task, QWidget* parent)
{
    auto* sheet = new ReviewSheet(task);
    SheetDialog* dialog = SheetDialog::present(sheet, parent);
    // Each way of finishing ends in QDialog::accept, so the dialog's result does not tell
    // accepting a task from merely closing the sheet.
    connect(sheet, &ReviewSheet::closeRequested, dialog, &QDialog::accept);
    return sheet;
}

QWidget* ReviewSheet::header()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* title = BrandText::label(task.title, Brand::font(18, QFont::Bold), Brand::text);
    title->setObjectName(QStringLiteral("title"));
    title->setWordWrap(true);
    row->addWidget(title, 1, Qt::AlignTop);
    // Without a known project the label stays in the row, empty.
    auto* name = BrandText::label(project ? project->name : QString(), Brand::font(12), BrandText::secondary());
    name->setObjectName(QStringLiteral("projectName"));
    row->addWidget(name, 0, Qt::AlignTop);
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("close"));
    close->setAutoRaise(true);
    close->setIcon(Symbols::icon(u"xmark"_symbol, 14, BrandText::secondary()));
    close->setToolTip(ReviewSheetModel::kCloseToolTip);
    connect(close, &QToolButton::clicked, this, &ReviewSheet::closeRequested);
    row->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(row);
    hint = BrandText::label({}, Brand::font(13), Brand::lime);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setWordWrap(true);
    column->addWidget(hint);
    // Icon and text share one container, so that refresh() can show or hide both with a single
    // call.
    checking = new QWidget;
    auto* checkRow = new QHBoxLayout(checking);
    checkRow->setContentsMargins(0, 0, 0, 0);
    checkRow->addWidget(iconLabel(u"hourglass"_symbol, 12, Brand::amber));
    auto* checkText = BrandText::label(ReviewSheetModel::kChecking, Brand::font(11.5), Brand::amber);
    checkText->setObjectName(QStringLiteral("checking"));
    checkRow->addWidget(checkText, 1);
    column->addWidget(checking);
    return box;
}

// Which boxes appear is decided here, once. If the task changes while the sheet is open, refresh()
// renews the summary's text but adds or removes no box.
QWidget* ReviewSheet::body()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);
    if (project && ReviewSheetModel::showsTexts(task, project))
        column->addWidget(new TextsBox(ReviewSheetModel::textsPath(*project)));
    // The box keeps its own copy of the task, so it gets the live state rather than the one the
    // sheet was opened with.
    if (project)
        column->addWidget(new QualityBox(ReviewSheetModel::live(task), *project));
    auto* summaryBox = new QGroupBox(ReviewSheetModel::summaryTitle(agent));
    summaryBox->setObjectName(QStringLiteral("summaryBox"));
    auto* summaryColumn = new QVBoxLayout(summaryBox);
    summaryColumn->setContentsMargins(4, 4, 4, 4);
    summary = BrandText::label({}, Brand::font(12.5), Brand::text);
    summary->setObjectName(QStringLiteral("summary"));
    summary->setWordWrap(true);
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summaryColumn->addWidget(summary);
    column->addWidget(summaryBox);
    // Same condition as in requestChanges(), which asks Karvex to review this session; the two
    // have to change together.
    if (task.sessionID && ReviewSheetModel::showsSessionReview(task, agent))
        column->addWidget(new KarvexBox(*task.sessionID, Karvex::shared()));
    column->addWidget(changedFilesBox());
    // Takes up the spare height, so that short content stays at the top instead of being spread
    // out.
    column->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A bar that is always there keeps the width of the text the same when the content grows, for
    // example when the changed files are unfolded.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setWidget(content);
    return scroll;
}

QWidget* ReviewSheet::changedFilesBox()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* toggle = new QToolButton;
    toggle->setObjectName(QStringLiteral("changedFiles"));
    toggle->setText(ReviewSheetModel::kChangedFiles);
    toggle->setFont(Brand::font(12));
    toggle->setCheckable(true);
    toggle->setAutoRaise(true);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setIcon(Symbols::icon(u"chevron.right"_symbol, 12, Brand::text));
    column->addWidget(toggle);
    // Holds the text for no changes until requestChanges() gets its answer; that one is written
    // here even while the label is folded away.
    diffLabel = BrandText::label(ReviewSheetModel::kNoChanges, Brand::mono(11), Brand::text);
    diffLabel->setObjectName(QStringLiteral("diff"));
    diffLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    diffLabel->setWordWrap(true);
    // The toggle starts unchecked and `toggled` fires only on a change, so the matching hidden
    // state is set by hand.
    diffLabel->hide();
    column->addWidget(diffLabel);
    connect(toggle, &QToolButton::toggled, this, [this, toggle](bool open) {
        toggle->setIcon(Symbols::icon(open ? u"chevron.down"_symbol : u"chevron.right"_symbol, 12, Brand::text));
        diffLabel->setVisible(open);
    });
    return box;
}

QWidget* ReviewSheet::footer()
{
    pages = new QStackedWidget;
    // The order of the pages is fixed: refresh() casts ReviewSheetModel::Footer to int and uses it
    // as the index, so 0 is done, 1 the editor and 2 the decision. Moving a page means changing
    // the enum too.
    pages->addWidget(donePage());
    pages->addWidget(editorPage());
    pages->addWidget(decidePage());
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(pages);
    return box;
}

// The page for a task with nothing left to decide here. Its line is written by refresh() from the
// live stage, and its button only closes the sheet.
QWidget* ReviewSheet::donePage()
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(iconLabel(u"checkmark.circle"_symbol, 14, BrandText::secondary()));
    doneLine = BrandText::label({}, Brand::font(13), BrandText::secondary());
    doneLine->setObjectName(QStringLiteral("done"));
    row->addWidget(doneLine);
    row->addStretch();
    QPushButton* close = plainButton(QStringLiteral("Schließen"), QStringLiteral("closeDone"));
    connect(close, &QPushButton::clicked, this, &ReviewSheet::closeRequested);
    row->addWidget(close);
    return page;
}

QWidget* ReviewSheet::editorPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(BrandText::label(ReviewSheetModel::kFeedbackCaption, Brand::font(12.5, QFont::DemiBold), Brand::text));
    feedback = new QPlainTextEdit;
    feedback->setObjectName(QStringLiteral("feedback"));
    feedback->setFixedHeight(64);
    // The selector needs the object name set above and keeps the border to this editor. Alpha
    // counts to 255, so 77 is about 30 %.
    feedback->setStyleSheet(QStringLiteral("QPlainTextEdit#feedback { border: 1px solid rgba(242, 243, 244, 77); border-radius: 6px; }"));
    // The lambda reads `send` when it runs, but the button is made further down; the editor's text
    // must not be changed before that.
    connect(feedback, &QPlainTextEdit::textChanged, this,
            [this] { send->setEnabled(ReviewSheetModel::canSend(feedback->toPlainText())); });
    // The microphone sits in the editor's bottom-right corner, 6 px in.
    auto* editor = new QWidget;
    auto* stack = new QGridLayout(editor);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(feedback, 0, 0);
    auto* micBox = new QWidget;
    auto* micRow = new QHBoxLayout(micBox);
    micRow->setContentsMargins(0, 0, 6, 6);
    auto* mic = new MicButton(feedback, ReviewSheetModel::kDictationHelp);
    mic->setToolTip(ReviewSheetModel::kDictationHelp);
    micRow->addWidget(mic);
    // Put in the same grid cell as the editor, so the two overlap; added second, the microphone
    // lies on top and gets the clicks.
    stack->addWidget(micBox, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    column->addWidget(editor);
    auto* row = new QHBoxLayout;
    QPushButton* back = plainButton(QStringLiteral("Zurück"), QStringLiteral("back"));
    // Going back leaves the typed text in the editor, where it is found again the next time.
    connect(back, &QPushButton::clicked, this, [this] { setChanging(false); });
    row->addWidget(back);
    row->addStretch();
    send = new BrandPrimaryButton(ReviewSheetModel::sendLabel(agent));
    send->setObjectName(QStringLiteral("send"));
    // No textChanged has come yet for the empty editor, so the button's first state is set by
    // hand.
    send->setEnabled(false);
    connect(send, &QPushButton::clicked, this, [this] {
        // Asks the rule again at the click, so that the text sent is one canSend() accepts,
        // whatever state the button is in.
        if (!ReviewSheetModel::canSend(feedback->toPlainText()))
            return;
        // Looks the task up at the click, as it may have changed while the feedback was being
        // written.
        ReviewSheetModel::sendBack(ReviewSheetModel::live(task), feedback->toPlainText());
        emit closeRequested();
    });
    row->addWidget(send);
    column->addLayout(row);
    return page;
}

QWidget* ReviewSheet::decidePage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    preview = plainButton(QStringLiteral("Vorschau"), QStringLiteral("preview"));
    preview->setIcon(Symbols::icon(u"iphone.and.arrow.forward"_symbol, 14, Brand::text));
    connect(preview, &QPushButton::clicked, this, [this] {
        // The check guards the dereference; the sheet closes either way.
        if (project)
            PreviewLauncher::show(*project);
        emit closeRequested();
    });
    row->addWidget(preview);
    auto* moreButton = plainButton(QStringLiteral("Mehr"), QStringLiteral("more"));
    more = new QMenu(moreButton);
    more->setToolTipsVisible(true);
    // Refilled each time it is about to open, so its entries fit the live task and not the one
    // from construction.
    connect(more, &QMenu::aboutToShow, this, &ReviewSheet::fillMore);
    // A first fill, so that the menu has its entries before it is opened for the first time.
    fillMore();
    moreButton->setMenu(more);
    row->addWidget(moreButton);
    row->addStretch();
    change = plainButton(QStringLiteral("Ändern lassen …"), QStringLiteral("change"));
    // Only turns the footer to the editor; nothing is sent until the send button there is pressed.
    connect(change, &QPushButton::clicked, this, [this] { setChanging(true); });
    row->addWidget(change);
    // Made without a label, since refresh() writes the one that fits the live task.
    accept = new BrandPrimaryButton(QString());
    accept->setObjectName(QStringLiteral("accept"));
    connect(accept, &QPushButton::clicked, this, [this] {
        ReviewSheetModel::accept(task);
        emit closeRequested();
    });
    row->addWidget(accept);
    column->addLayout(row);
    after = BrandText::label({}, Brand::font(11.5), BrandText::secondary());
    after->setObjectName(QStringLiteral("after"));
    after->setAlignment(Qt::AlignRight);
    column->addWidget(after);
    return page;
}

void ReviewSheet::fillMore()
{
    // Also deletes the actions the menu owns, along with their connections, so filling it again
    // leaves no doubles.
    more->clear();
    const PipelineTask live = ReviewSheetModel::live(task);
    // Without a run in its history the task gets no such entry. The lambda keeps its own copy of
    // the pointer and so opens the run found while filling.
    if (const BackgroundRuns::RunPtr run = ReviewSheetModel::history(live)) {
        more->addAction(QStringLiteral("Verlauf ansehen"), this, [this, run] {
            RunWindow::show(run);
            emit closeRequested();
        });
    }
    // Takes the live task again when triggered instead of capturing `live`, which dates from the
    // moment the menu was filled.
    QAction* handOver = more->addAction(ReviewSheetModel::handOverLabel(agent), this, [this] {
        ReviewSheetModel::handOver(ReviewSheetModel::live(task));
        emit closeRequested();
    });
    handOver->setEnabled(ReviewSheetModel::canSendBack(project));
    // The tooltip gives the reason; a menu shows it only because decidePage() calls
    // setToolTipsVisible(true).
    if (!project)
        handOver->setToolTip(ReviewSheetModel::kUnknownProject);
    // The lambda dereferences `project` later without a check, which holds because the entry
    // exists only with a project and `project` is not reassigned.
    if (project)
        more->addAction(QStringLiteral("Ordner im Dateimanager"), this, [this] { ReviewSheetModel::revealFolder(*project); });
}

void ReviewSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget can be shown more than once, and `asked` limits the requests to the first time.
    if (!asked)
        requestChanges();
}

void ReviewSheet::requestChanges()
{
    // Set before the project check, so a sheet without a project does not try again when it is
    // next shown.
    asked = true;
    if (!project)
        return;
    if (task.sessionID && ReviewSheetModel::showsSessionReview(task, agent))
        Karvex::shared().review(*task.sessionID, false);
    // The text is kept in `diff` as it came, for changedFiles(), while the label shows the
    // no-changes text in place of an empty one.
    ChangedFiles::request(project->path, this, [this](const QString& text) {
        diff = text;
        diffLabel->setText(diff.isEmpty() ? ReviewSheetModel::kNoChanges : diff);
    });
}

void ReviewSheet::setChanging(bool on)
{
    changing = on;
    refresh();
    // Comes after refresh(), which has to bring the editor's page to the front before the focus
    // can be of use.
    if (on)
        feedback->setFocus();
}

// Runs with every second tick, so it must stay cheap and must leave the text in `feedback` alone,
// or it would disturb someone typing. It works from one copy of the live task, so that all parts
// show the same state.
void ReviewSheet::refresh()
{
    const PipelineTask live = ReviewSheetModel::live(task);
    const bool inReview = live.stage == Stage::review;
    hint->setText(ReviewSheetModel::reviewHint(live));
    hint->setVisible(inReview);
    // Both conditions matter: outside the review stage the line stays hidden even if
    // Inbox::checking() holds.
    checking->setVisible(inReview && Inbox::checking(live));
    summary->setText(ReviewSheetModel::summary(live));
    const ReviewSheetModel::Footer state = ReviewSheetModel::footer(live, changing);
    pages->setCurrentIndex(int(state));
    // The footer is as high as the page it shows, not the highest of the three.
    for (int i = 0; i < pages->count(); ++i)
        pages->widget(i)->setSizePolicy(QSizePolicy::Preferred, i == int(state) ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    // Makes the layouts around it take in the new size policies. With page 1 current, pages 0 and
    // 2 are ignored vertically, so only the editor page counts for the height.
    pages->updateGeometry();
    doneLine->setText(ReviewSheetModel::doneLine(live.stage));
    preview->setVisible(ReviewSheetModel::showsPreview(live, project));
    const bool canSendBack = ReviewSheetModel::canSendBack(project);
    change->setEnabled(canSendBack);
    // Sets an empty tooltip when sending back is possible, so that no earlier reason stays on a
    // working button.
    change->setToolTip(canSendBack ? QString() : ReviewSheetModel::kUnknownProject);
    accept->setText(ReviewSheetModel::acceptLabel(live));
    const QString next = Inbox::after(live);
    after->setText(next);
}
