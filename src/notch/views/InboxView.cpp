/*
 * Builds the inbox page once as a fixed stack of sections, then keeps it current by running
 * refresh on each store change and clock tick. A refresh reads the stores afresh, syncs each
 * section's keyed column and hides sections that have nothing to show. Buttons keep ids rather
 * than pointers and look their subject up when clicked, since it may have changed or gone by then.
 * The older tasks are the exception to the full sync: their rows are synced only while that list
 * is open. Reviews and bulk acceptance open on top of the page, one of each at a time.
 */
#include "InboxView.h"
#include "ui/views/BareLayout.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandCard.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandText.h"
#include "ui/views/SecondTick.h"
#include "ui/views/PageTitle.h"
#include "projects/Lessons.h"
#include "funnel/assist/views/LessonsBox.h"
#include "notch/Inbox.h"
#include "notch/InboxActions.h"
#include "notch/InboxViewModel.h"
#include "notch/views/InboxBlock.h"
#include "notch/views/ReviewSheet.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The width includes the padding on both sides: 900 - 2 * 32 leaves at most 836 for the sections.
constexpr int kMaxWidth = 900;
constexpr int kPadding = 32;

using BareLayout::bareColumn;
using BareLayout::holding;

// Tasks without a project share the empty key. It cannot clash with a project, whose id is never
// an empty text.
QString key(const std::optional<Project>& project)
{
    return project ? project->id.toString() : QString();
}

// Shows or hides a part of the page. A part never hidden shows with the page: showing it
// explicitly would lay out all its rows at once, before the page has its size.
void showPart(QWidget* part, bool shown)
{
    // Qt sets this attribute once a widget has been shown or hidden explicitly. Without it the
    // part still follows its parent, so nothing needs doing; after a first hide, setVisible(true)
    // is needed to bring the part back.
    if (shown && !part->testAttribute(Qt::WA_WState_ExplicitShowHide))
        return;
    part->setVisible(shown);
}
}

// Each keyed column takes its layout's pointer on construction, so the layouts must stay declared
// before the keyed columns in the class. The first refresh comes last because it uses the section
// pointers and the toggle set up here.
InboxView::InboxView(Store& store, QWidget* parent)
    : QWidget(parent), store(store), approvalColumn(bareColumn(10)), questionColumn(bareColumn(8)),
      resultColumn(bareColumn(14)), designColumn(bareColumn(8)), olderColumn(bareColumn(14)), approvals(approvalColumn),
      questions(questionColumn), results(resultColumn), designs(designColumn), olderBlocks(olderColumn)
{
    setObjectName(QStringLiteral("inboxView"));
    auto* content = new QWidget;
    content->setMaximumWidth(kMaxWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(26);
    column->addWidget(new PageTitle(InboxViewModel::kTitle, InboxViewModel::kSubtitle, PageTitle::Look::welcoming));
    // The sections are kept in members so that refresh can show and hide each on its own. The
    // order of these calls is the order on the page.
    column->addWidget(empty = emptyState());
    column->addWidget(approvalSection = group(InboxViewModel::kApprovalsTitle, InboxViewModel::kApprovalsSubtitle, holding(approvalColumn)));
    column->addWidget(questionSection = group(InboxViewModel::kQuestionsTitle, InboxViewModel::kQuestionsSubtitle, holding(questionColumn)));
    column->addWidget(resultSection = group(InboxViewModel::kResultsTitle, InboxViewModel::kResultsSubtitle, holding(resultColumn)));
    // Not kept in a member: refresh neither fills nor hides this box.
    column->addWidget(new LessonsBox);
    column->addWidget(designSection = group(InboxViewModel::kDesignTitle, InboxViewModel::kDesignSubtitle, holding(designColumn)));
    column->addWidget(older = olderSection());
    column->addStretch();

    BareLayout::fillWithCentredScroll(this, content);

    connect(&store, &Store::changed, this, &InboxView::refresh);
    connect(&ProjectStore::shared(), &ProjectStore::changed, this, &InboxView::refresh);
    connect(&Lessons::shared(), &Lessons::changed, this, &InboxView::refresh);
    // The 3-day limit, the check's 15 minutes and the relative times move with the clock.
    connect(&SecondTick::shared(), &SecondTick::tick, this, &InboxView::refresh);
    SecondTick::shared().listen(this);
    refresh();
}

QWidget* InboxView::emptyState()
{
    auto* card = new BrandCard;
    card->setObjectName(QStringLiteral("empty"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 16, 16, 16);
    auto* icon = new QLabel;
    icon->setPixmap(Symbols::icon(u"checkmark.circle"_symbol, 15, BrandText::secondary()).pixmap(15, 15));
    row->addWidget(icon);
    auto* text = BrandText::label(InboxViewModel::kEmpty, Brand::font(13), BrandText::secondary());
    text->setObjectName(QStringLiteral("emptyText"));
    text->setWordWrap(true);
    row->addWidget(text, 1);
    return card;
}

// Title, subtitle and content end up in one widget, so hiding it takes the heading away with the
// rows.
QWidget* InboxView::group(const QString& title, const QString& subtitle, QWidget* content)
{
    auto* column = bareColumn(10);
    auto* texts = bareColumn(1);
    auto* titleLabel = BrandText::label(title, Brand::font(15, QFont::Bold), Brand::text);
    titleLabel->setObjectName(QStringLiteral("sectionTitle"));
    texts->addWidget(titleLabel);
    texts->addWidget(BrandText::label(subtitle, Brand::font(12), BrandText::secondary()));
    column->addLayout(texts);
    column->addWidget(content);
    return holding(column);
}

// Title and subtitle start out empty. The fill steps of refreshQuestions and refreshDesign find
// the two labels by their object names and use them without a null check, so the names must stay
// the same in all three places.
QWidget* InboxView::line(const QString& symbol, const QColor& color, QWidget* trailing)
{
    auto* card = new BrandCard;
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    auto* icon = new QLabel;
    // The 16 px icon is centred in 20 px, 2 px to each side, so the titles of all lines start at
    // the same place.
    icon->setFixedWidth(20);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(Symbols::icon(symbol, 16, color).pixmap(16, 16));
    row->addWidget(icon);
    auto* texts = bareColumn(1);
    auto* title = BrandText::label({}, Brand::font(13, QFont::Medium), Brand::text);
    title->setObjectName(QStringLiteral("lineTitle"));
    texts->addWidget(title);
    auto* subtitle = BrandText::label({}, Brand::font(11.5), BrandText::secondary());
    subtitle->setObjectName(QStringLiteral("lineSubtitle"));
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    // The texts take the spare width, which keeps the trailing control at the right edge.
    row->addLayout(texts, 1);
    row->addWidget(trailing);
    return card;
}

QWidget* InboxView::questionLine(AgentSession* session)
{
    auto* answer = new BrandPrimaryButton(QStringLiteral("Beantworten"));
    answer->setObjectName(QStringLiteral("answer"));
    answer->setCompact(true);
    // The line can outlast changes to the store, so it keeps the id and not the session pointer.
    // If the session is gone at the click, nothing happens.
    const QString id = session->id;
    connect(answer, &QPushButton::clicked, this, [this, id] {
        if (AgentSession* found = store.sessions().value(id))
            InboxActions::answer(*found);
    });
    return line(u"questionmark.bubble"_symbol, Brand::amber, answer);
}

QWidget* InboxView::designLine(const Project& project)
{
    auto* choose = new BrandPrimaryButton(QStringLiteral("Wählen"));
    choose->setObjectName(QStringLiteral("choose"));
    choose->setCompact(true);
    // The lookup at the click hands on the project as it is then, not the copy this line was made
    // from.
    const QUuid id = project.id;
    connect(choose, &QPushButton::clicked, this, [id] {
        if (const std::optional<Project> found = ProjectStore::shared().project(id))
            InboxViewModel::chooseDesign(*found);
    });
    return line(u"paintpalette"_symbol, Brand::lime, choose);
}

// Sets olderToggle and olderList besides returning the section. refreshResults reads the toggle,
// so this must run before the first refresh.
QWidget* InboxView::olderSection()
{
    auto* column = bareColumn(10);
    olderToggle = new QToolButton;
    olderToggle->setObjectName(QStringLiteral("olderToggle"));
    olderToggle->setCheckable(true);
    olderToggle->setAutoRaise(true);
    olderToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    olderToggle->setFont(Brand::font(13));
    BrandText::setColor(olderToggle, BrandText::secondary());
    olderToggle->setIcon(Symbols::icon(u"chevron.right"_symbol, 12, BrandText::secondary()));
    column->addWidget(olderToggle);
    olderList = holding(olderColumn);
    // Starts closed, in step with the unchecked toggle.
    olderList->hide();
    column->addWidget(olderList);
    // Qt emits toggled after the checked state has changed, so the refresh below already finds
    // isChecked() true and builds the older rows.
    connect(olderToggle, &QToolButton::toggled, this, [this](bool open) {
        olderToggle->setIcon(Symbols::icon(open ? u"chevron.down"_symbol : u"chevron.right"_symbol, 12,
                                           BrandText::secondary()));
        // Built before the list shows, so the rows show with it.
        if (open)
            refresh();
        olderList->setVisible(open);
    });
    return holding(column);
}

void InboxView::refresh()
{
    const ProjectStore& ps = ProjectStore::shared();
    // One instant serves the whole pass, so the count, the results and the older tasks are all
    // judged against the same time.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QList<PipelineTask> active = ps.activeTasks();
    showPart(empty, Inbox::count(store, ps, now) == 0);
    refreshApprovals();
    refreshQuestions();
    refreshResults(Inbox::results(active, now), Inbox::old(active, now));
    refreshDesign();
}

void InboxView::refreshApprovals()
{
    approvals.sync(store.approvals(), store);
    showPart(approvalSection, !store.approvals().isEmpty());
}

void InboxView::refreshQuestions()
{
    const QList<AgentSession*> asking = InboxViewModel::questions(store);
    QStringList keys;
    for (const AgentSession* session : asking)
        keys.append(session->id);
    // Serves new and kept lines alike. The index fits both lists because keys was filled in the
    // order of asking.
    const auto fill = [&](QWidget* widget, int i) {
        widget->findChild<QLabel*>(QStringLiteral("lineTitle"))->setText(InboxViewModel::questionTitle(*asking[i]));
        widget->findChild<QLabel*>(QStringLiteral("lineSubtitle"))->setText(InboxViewModel::questionSubtitle(*asking[i]));
    };
    questions.sync(
        keys,
        [&](int i) {
            QWidget* made = questionLine(asking[i]);
            // KeyedColumn::sync calls update only for widgets it already had, so a new line must
            // be filled here or it would stay blank until the next refresh.
            fill(made, i);
            return made;
        },
        fill);
    showPart(questionSection, !asking.isEmpty());
}

// Both lists go through the same steps: group by project, then sync one InboxBlock per group. Two
// keyed columns keep them apart, so a project may have a block in each.
void InboxView::refreshResults(const QList<PipelineTask>& resultTasks, const QList<PipelineTask>& olderTasks)
{
    // The blocks store copies of these two handlers and call them long after this method has
    // returned, so they capture nothing but the page.
    const auto open = [this](const PipelineTask& task) { openReview(task); };
    const auto askBulk = [this](const Project& project) { confirmBulk(project); };
    const auto syncBlocks = [&](KeyedColumn& column, const QList<InboxViewModel::Block>& blocks, bool old) {
        QStringList keys;
        for (const InboxViewModel::Block& block : blocks)
            keys.append(key(block.project));
        column.sync(
            keys,
            [&](int i) {
                // Made without a parent; inserting it into the column's layout gives it one.
                auto* made = new InboxBlock(old, open, askBulk);
                made->setBlock(blocks[i]);
                return made;
            },
            [&](QWidget* widget, int i) { static_cast<InboxBlock*>(widget)->setBlock(blocks[i]); });
    };
    syncBlocks(results, InboxViewModel::byProject(resultTasks), false);
    showPart(resultSection, !resultTasks.isEmpty());
    // The older tasks are built when their list opens; most visits never open it.
    if (olderToggle->isChecked())
        syncBlocks(olderBlocks, InboxViewModel::byProject(olderTasks), true);
    // The label and the section's visibility follow the tasks even while the list is closed.
    // Blocks built during an earlier opening stay as they were until the toggle opens the list
    // again and refreshes them.
    olderToggle->setText(InboxViewModel::olderLabel(int(olderTasks.size())));
    showPart(older, !olderTasks.isEmpty());
}

void InboxView::refreshDesign()
{
    const QList<Project> choices = InboxViewModel::designChoices(ProjectStore::shared());
    QStringList keys;
    for (const Project& project : choices)
        keys.append(project.id.toString());
    // The project's name can change while its line stays, so the title is set again on each
    // refresh.
    const auto fill = [&](QWidget* widget, int i) {
        widget->findChild<QLabel*>(QStringLiteral("lineTitle"))->setText(choices[i].name);
        widget->findChild<QLabel*>(QStringLiteral("lineSubtitle"))->setText(InboxViewModel::kDesignLine);
    };
    designs.sync(
        keys,
        [&](int i) {
            QWidget* made = designLine(choices[i]);
            fill(made, i);
            return made;
        },
        fill);
    showPart(designSection, !choices.isEmpty());
}

void InboxView::openReview(const PipelineTask& task)
{
    // One review at a time: a click while a sheet exists is ignored. The guarded pointer turns
    // null when the sheet is destroyed, which frees the way for the next.
    if (!sheet)
        sheet = ReviewSheet::open(task, this);
}

// Asks before accepting a project's tasks in bulk. It returns as soon as the dialog is up; the
// acceptance happens in the button's handler.
void InboxView::confirmBulk(const Project& project)
{
    if (bulk)
        return;
    // The tasks are fixed now: one handed in while the dialog is open is never accepted unseen.
    const InboxViewModel::Bulk chosen = InboxViewModel::bulk(project);
    bulk = new QMessageBox(QMessageBox::NoIcon, InboxViewModel::kBulkTitle, InboxViewModel::kBulkTitle,
                           QMessageBox::NoButton, this);
    bulk->setObjectName(QStringLiteral("bulkDialog"));
    bulk->setInformativeText(InboxViewModel::kBulkMessage);
    bulk->setWindowModality(Qt::WindowModal);
    // Deleting the dialog on close also clears the guarded pointer. Without this the check at the
    // top would block every later bulk request.
    bulk->setAttribute(Qt::WA_DeleteOnClose);
    // The label is made from the same set that the handler accepts, so the two cannot drift apart
    // while the stores change behind the dialog.
    QPushButton* move = bulk->addButton(InboxViewModel::bulkButton(chosen), QMessageBox::DestructiveRole);
    move->setObjectName(QStringLiteral("bulkAccept"));
    // Only the text is replaced; it remains the standard Cancel button, so Esc still dismisses the
    // dialog.
    bulk->addButton(QMessageBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    // The set is captured by value, since the local is gone by the time of the click.
    connect(move, &QPushButton::clicked, this, [chosen] { InboxViewModel::accept(chosen); });
    // Unlike exec(), open() does not wait, so the page keeps refreshing underneath.
    bulk->open();
}
