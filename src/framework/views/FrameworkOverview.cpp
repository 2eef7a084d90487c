/*
 * Draws the overview page from scratch out of the three stores and the model in `state`. Store
 * signals and card clicks go through scheduleRebuild(), which folds them into one later rebuild();
 * that fills `column` card by card and then swaps the page in. What must outlast a redraw, such as
 * the picked project or the info text, lives in `state`, while the widget pointers hold only for
 * the current page. Which projects are prepared is read in the background and patched into the
 * picker without a redraw.
 */
#include "FrameworkOverview.h"
#include "ui/Brand.h"
#include "ui/views/BrandCard.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandText.h"
#include "ui/views/WrappedLabel.h"
#include "projects/FrameworkStore.h"
#include "projects/PremiumStore.h"
#include "platform/DesktopOpener.h"
#include "projects/ProjectStore.h"
#include "core/WaitPool.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kMaxWidth = 860;
using Model = FrameworkOverviewModel;
}

FrameworkOverview::FrameworkOverview(QWidget* parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(&FrameworkStore::shared(), &FrameworkStore::changed, this, &FrameworkOverview::scheduleRebuild);
    connect(&ProjectStore::shared(), &ProjectStore::changed, this, &FrameworkOverview::scheduleRebuild);
    connect(&PremiumStore::shared(), &PremiumStore::changed, this, &FrameworkOverview::scheduleRebuild);
    // The first drawing is done directly, so the controls exist as soon as the constructor
    // returns.
    rebuild();
}

QPushButton* FrameworkOverview::cardButton(int card) const
{
    // Cards count from 1 and the list from 0, so card 2 is entry 1. value() gives null for a
    // number outside the list.
    return buttons.value(card - 1);
}

QStringList FrameworkOverview::cardTitles() const
{
    return titles;
}

void FrameworkOverview::scheduleRebuild()
{
    // Later, never inside a click: rebuilding deletes the button that was clicked.
    if (!pending)
        QTimer::singleShot(0, this, &FrameworkOverview::rebuild);
    // Further changes before the timer fires find this set and add no second timer: three signals
    // in a row cost one rebuild.
    pending = true;
}

void FrameworkOverview::rebuild()
{
    pending = false;
    // These widgets belong to the old page, which is deleted below. Parts that are not drawn this
    // time leave their pointers null, which the accessors and relabelPicker() rely on.
    buttons = {nullptr, nullptr, nullptr};
    titles.clear();
    picker = nullptr;
    remove = nullptr;
    info = nullptr;
    auto* page = new QWidget;
    page->setMaximumWidth(kMaxWidth);
    // The card functions append to this layout, so it must be set before the first of them runs.
    column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    const FrameworkStore& store = FrameworkStore::shared();
    // Taken once per drawing, so that the first two cards and the check for the installed parts
    // agree with each other.
    const Model::Facts facts = Model::Facts::of(store);
    addFrameworkCard(facts);
    if (store.error())
        column->addWidget(BrandText::wrappedLabel(*store.error(), Brand::font(12), Brand::danger));
    if (store.setupLog())
        column->addWidget(BrandText::wrappedLabel(Model::setupTail(*store.setupLog()), Brand::mono(10.5), Brand::subtle));
    if (facts.installed) {
        addSkillsCard(facts);
        addProjectCard();
        column->addSpacing(4);
        addStats();
        remove = new QPushButton(Model::removeLabel());
        remove->setFlat(true);
        remove->setFont(Brand::font(11.5));
        BrandText::setColor(remove, Brand::subtle);
        connect(remove, &QPushButton::clicked, this, [] { FrameworkStore::shared().remove(); });
        column->addWidget(remove, 0, Qt::AlignLeft);
    }
    column->addStretch(1);
    // setWidget() deletes the old page, so the position is read before the swap and put back
    // afterwards, as far as the scroll bar's range then allows.
    const int scroll = verticalScrollBar()->value();
    setWidget(page);
    verticalScrollBar()->setValue(scroll);
}

// Adds an empty row for controls below the card's texts and hands it back through `controls`. The
// caller fills it and ends it with a stretch, which keeps the controls to the left.
QWidget* FrameworkOverview::card(int n, const Model::Card& content, QBoxLayout*& controls)
{
    titles.append(content.title);
    auto* frame = new BrandCard;
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(14);
    auto* badge = BrandText::label(QString::number(n), Brand::mono(11, QFont::Bold), Brand::onLime);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(24, 24);
    // A radius of 12 on a square of 24 makes the badge a circle.
    badge->setStyleSheet(QStringLiteral("background:%1;border-radius:12px;").arg(Brand::lime.name()));
    row->addWidget(badge, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->addWidget(BrandText::label(content.title, Brand::font(15, QFont::Bold), Brand::text));
    texts->addWidget(BrandText::wrappedLabel(content.text, Brand::font(12), Brand::subtle));
    controls = new QHBoxLayout;
    controls->setSpacing(10);
    texts->addLayout(controls);
    row->addLayout(texts, 1);
    column->addWidget(frame);
    return frame;
}

QPushButton* FrameworkOverview::button(const Model::Card& content)
{
    if (content.control == Model::Control::primary) {
        auto* primary = new BrandPrimaryButton(content.label);
        primary->setCompact(true);
        return primary;
    }
    return new QPushButton(content.label);
}

void FrameworkOverview::addFrameworkCard(const Model::Facts& facts)
{
    const Model::Card content = Model::frameworkCard(facts);
    QBoxLayout* controls = nullptr;
    card(1, content, controls);
    // While the spinner shows there is no button, so entry 0 stays null and cardButton(1) returns
    // null.
    if (content.control == Model::Control::spinner) {
        controls->addWidget(BrandText::busyIndicator());
        controls->addWidget(BrandText::label(content.label, Brand::font(12), Brand::subtle));
    } else {
        QPushButton* action = button(content);
        buttons[0] = action;
        controls->addWidget(action);
        // The order matters: without an installation the button installs, whatever style it has.
        // Only once installed does the primary style mean update, and any other style opens the
        // framework's folder.
        if (!facts.installed)
            connect(action, &QPushButton::clicked, this, [] { FrameworkStore::shared().install(); });
        else if (content.control == Model::Control::primary)
            connect(action, &QPushButton::clicked, this, [] { FrameworkStore::shared().updateAndRelink(); });
        else
            connect(action, &QPushButton::clicked, this, [] { DesktopOpener::reveal(FrameworkStore::root()); });
    }
    controls->addStretch(1);
}

void FrameworkOverview::addSkillsCard(const Model::Facts& facts)
{
    const Model::Card content = Model::skillsCard(facts);
    QBoxLayout* controls = nullptr;
    card(2, content, controls);
    QPushButton* action = button(content);
    buttons[1] = action;
    connect(action, &QPushButton::clicked, this, [this] {
        state.toggleSkills(FrameworkStore::shared());
        // The info text is drawn only in a rebuild, so one is asked for here instead of relying on
        // the store to announce a change. It runs after this click has returned, because it
        // deletes the button.
        scheduleRebuild();
    });
    controls->addWidget(action);
    if (state.info) {
        info = BrandText::wrappedLabel(*state.info, Brand::font(11.5), Brand::subtle);
        controls->addWidget(info, 1);
    }
    controls->addStretch(1);
}

void FrameworkOverview::addProjectCard()
{
    const Model::Card content = Model::projectCard();
    QBoxLayout* controls = nullptr;
    card(3, content, controls);
    picker = new QComboBox;
    picker->setMaximumWidth(320);
    picker->setToolTip(QStringLiteral("Projekt"));
    // This entry carries no id. Its invalid data is what the handler below turns into "no
    // project".
    picker->addItem(Model::noProjectLabel());
    for (const Project& project : ProjectStore::shared().projects()) {
        picker->addItem(state.pickerLabel(project), project.id);
        // The picker is new on each drawing, so the earlier choice is found again by the project's
        // id and not by its position.
        if (project.id == state.projekt)
            picker->setCurrentIndex(picker->count() - 1);
    }
    readPrepared();
    auto* prepare = new QPushButton(content.label);
    buttons[2] = prepare;
    prepare->setEnabled(state.canPrepare());
    // Connected only after filling: adding the first entry to an empty combo box makes it current,
    // and the handler would then wipe the stored choice.
    connect(picker, &QComboBox::currentIndexChanged, this, [this, prepare](int index) {
        const QVariant id = picker->itemData(index);
        state.projekt = id.isValid() ? std::optional<QUuid>(id.toUuid()) : std::nullopt;
        prepare->setEnabled(state.canPrepare());
    });
    connect(prepare, &QPushButton::clicked, this, [this] {
        state.prepare(FrameworkStore::shared());
        scheduleRebuild();
    });
    controls->addWidget(picker, 1);
    controls->addWidget(prepare);
    controls->addStretch(1);
}

// The ticks show what is known at once and follow when the wait pool has read the files.
void FrameworkOverview::readPrepared()
{
    QStringList paths;
    for (const Project& project : ProjectStore::shared().projects())
        paths.append(project.path);
    // The number goes along with this read and comes back with its result, so takePrepared() can
    // tell which request is being answered. The paths are copied into the job, which therefore
    // does not touch the project store.
    const quint64 asked = state.askPrepared();
    WaitPool::run(this, [paths] { return Model::preparedAmong(paths); }, [this, asked](const QSet<QString>& found) {
        if (state.takePrepared(asked, found))
            relabelPicker();
    });
}

void FrameworkOverview::relabelPicker()
{
    // The result may arrive after a drawing without the project card, and then there is no picker.
    if (!picker)
        return;
    // Entry 0 is the line for no project. An entry whose project has left the store meanwhile
    // keeps its old label.
    for (int index = 1; index < picker->count(); ++index)
        if (const auto project = ProjectStore::shared().project(picker->itemData(index).toUuid()))
            picker->setItemText(index, state.pickerLabel(*project));
}

void FrameworkOverview::addStats()
{
    auto* row = new QHBoxLayout;
    row->setSpacing(18);
    // The template count comes from the other store, which is why the constructor listens to
    // PremiumStore as well.
    for (const Model::Stat& stat : Model::stats(FrameworkStore::shared(), int(PremiumStore::shared().vorlagen().size()))) {
        auto* pair = new QVBoxLayout;
        pair->setSpacing(2);
        pair->addWidget(BrandText::label(stat.value, Brand::font(22, QFont::Bold), Brand::text));
        pair->addWidget(BrandText::label(stat.label, Brand::font(11), Brand::subtle));
        row->addLayout(pair);
    }
    row->addStretch(1);
    column->addLayout(row);
}
