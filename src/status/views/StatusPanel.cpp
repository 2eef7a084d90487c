/*
 * Builds the panel's widgets once and afterwards only brings their contents up to date. Signals
 * from the stores, the background runs, the voice bridge and the model start a shared zero timer,
 * whose timeout runs refresh(); that asks the model's rules what to show and writes the answers
 * into the widgets. User input goes the other way, from a widget's signal into the model. The run
 * rows and recent projects are rebuilt from remembered keys only when those differ, while a second
 * tick rewrites just the run times.
 */
#include "StatusPanel.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "widget/VoiceBridge.h"
#include "ui/views/BrandCard.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandStyle.h"
#include "ui/views/BrandText.h"
#include "ui/views/BrandWordmark.h"
#include "ui/views/OneLineLabel.h"
#include "ui/views/PanelButton.h"
#include "ui/views/SecondTick.h"
#include "notch/VoiceTile.h"
#include "notch/views/AgentLimitChip.h"
#include "sessions/views/StatusDot.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kPadding = 16;
constexpr int kSpacing = 14;

void setSymbol(QLabel* label, const QString& symbol, qreal size, const QColor& color)
{
    label->setPixmap(Symbols::icon(symbol, size, color).pixmap(QSize(int(size), int(size))));
}

QLabel* symbolLabel(const QString& symbol, qreal size, const QColor& color)
{
    auto* label = new QLabel;
    setSymbol(label, symbol, size, color);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Takes the items out one by one and deletes them with their widgets at once, so pointers to those
// widgets kept elsewhere must be dropped too. A stretch has no widget; deleting its null pointer
// does nothing.
void clear(QLayout* list)
{
    while (QLayoutItem* item = list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

// The layout gets no margins of its own, because the panel's main layout already supplies the
// padding.
QVBoxLayout* column(QWidget* owner, int spacing)
{
    auto* list = new QVBoxLayout(owner);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(spacing);
    return list;
}

// Takes no focus, so a click on the button leaves the cursor in the idea field.
QPushButton* smallButton(const QString& text, const char* name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    button->setFont(Brand::font(11));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The pairs serve as a key for comparing what is shown with what should be: a project change that
// touches neither id, name nor order causes no rebuild.
QList<QPair<QUuid, QString>> namesOf(const QList<Project>& list)
{
    QList<QPair<QUuid, QString>> names;
    for (const Project& project : list)
        names.append({project.id, project.name});
    return names;
}
}

// approvalsBox is declared before approvalCards in the class and is therefore created first; the
// column passed to approvalCards needs it. Keep that order of members.
StatusPanel::StatusPanel(Store& store, QWidget* parent)
    : QWidget(parent), rules(store), approvalsBox(new QWidget), approvalCards(column(approvalsBox, 10))
{
    setObjectName(QStringLiteral("statusPanel"));
    BrandStyle::applyRoot(this);
    setFixedWidth(StatusPanelModel::kWidth);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    main->setSpacing(kSpacing);
    // The order of these additions is the order on screen from top to bottom. The builder
    // functions also fill the member pointers, so all of them must have run before the first
    // refresh().
    main->addLayout(header());
    main->addWidget(waitingCard());
    main->addWidget(approvalsBox);
    runsBox = new QWidget;
    runList = column(runsBox, 6);
    main->addWidget(runsBox);
    main->addWidget(voiceTile());
    main->addLayout(quickIdea());
    auto* divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    // The divider is a plain frame filled with its Window colour, so the border colour has to go
    // into the palette.
    line.setColor(QPalette::Window, Brand::border);
    divider->setPalette(line);
    main->addWidget(divider);
    recentRow = new QHBoxLayout;
    recentRow->setSpacing(8);
    main->addLayout(recentRow);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(14);
    // Both chips start with empty limits; refreshChips() fills them in.
    claudeChip = new AgentLimitChip(QStringLiteral("Claude"), QStringLiteral("Claude Code"), {});
    claudeChip->setObjectName(QStringLiteral("claudeChip"));
    codexChip = new AgentLimitChip(QStringLiteral("Codex"), QStringLiteral("Codex"), {});
    codexChip->setObjectName(QStringLiteral("codexChip"));
    chips->addWidget(claudeChip);
    chips->addWidget(codexChip);
    chips->addStretch(1);
    main->addLayout(chips);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    // Closing hides the window, which leads to hideEvent() and so to hidden().
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // Starting a running timer again only restarts it, so several changes within one turn of the
    // event loop end in a single refresh.
    soon.setSingleShot(true);
    connect(&soon, &QTimer::timeout, this, &StatusPanel::refresh);
    const auto later = [this] { soon.start(0); };
    connect(&store, &Store::changed, &soon, later);
    connect(&ProjectStore::shared(), &ProjectStore::changed, &soon, later);
    connect(&BackgroundRuns::shared(), &BackgroundRuns::changed, &soon, later);
    connect(&VoiceBridge::shared(), &VoiceBridge::changed, &soon, later);
    connect(&rules, &StatusPanelModel::changed, &soon, later);
    // Run times count only while runs show on an open panel.
    SecondTick::shared().listen(runsBox);
    connect(&SecondTick::shared(), &SecondTick::tick, this, &StatusPanel::tickTimers);
    // Choosing the project comes before the first refresh, so the picker opens with it already
    // selected.
    rules.preselect();
    refresh();
}

// The returned layout has no parent yet; adding it to the main layout makes the panel the owner of
// it and its widgets. quickIdea() works the same way.
QLayout* StatusPanel::header()
{
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    auto* mark = new BrandWordmark(15, false);
    mark->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(mark);
    row->addStretch(1);
    QToolButton* app = iconButton("openApp", u"macwindow"_symbol, QStringLiteral("App öffnen"));
    connect(app, &QToolButton::clicked, this, [this] { rules.go(SidebarItem(SidebarItem::Kind::start)); });
    QToolButton* funnel = iconButton("buildFunnel", u"wand.and.rays"_symbol, QStringLiteral("Neuen Funnel bauen"));
    connect(funnel, &QToolButton::clicked, this, [this] { rules.buildFunnel(); });
    QToolButton* settings = iconButton("openSettings", u"gearshape"_symbol, QStringLiteral("Einstellungen"));
    connect(settings, &QToolButton::clicked, this, [this] { rules.go(SidebarItem(SidebarItem::Kind::settings)); });
    for (QToolButton* button : {app, funnel, settings})
        row->addWidget(button);
    return row;
}

// The size sets only the icon. The button itself stays 24 by 22, so icons of different sizes still
// line up.
QToolButton* StatusPanel::iconButton(const char* name, const QString& symbol, const QString& help, qreal size)
{
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(24, 22);
    button->setIcon(Symbols::icon(symbol, size, Brand::muted));
    button->setIconSize(QSize(int(size), int(size)));
    button->setToolTip(help);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The whole card is one button that leads to the inbox. It is built without content here;
// refreshWaiting() supplies symbol, texts and highlight.
QWidget* StatusPanel::waitingCard()
{
    waiting = new PanelButton(PanelButton::Look::card, Qt::Horizontal);
    waiting->setObjectName(QStringLiteral("waitingCard"));
    QBoxLayout* row = waiting->content();
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    waitingSymbol = new QLabel;
    row->addWidget(waitingSymbol);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    waitingTitle = BrandText::label({}, Brand::font(13, QFont::DemiBold), Brand::text);
    waitingTitle->setObjectName(QStringLiteral("waitingTitle"));
    waitingSubtitle = new OneLineLabel;
    waitingSubtitle->setObjectName(QStringLiteral("waitingSubtitle"));
    waitingSubtitle->setFont(Brand::font(11));
    BrandText::setColor(waitingSubtitle, BrandText::secondary());
    texts->addWidget(waitingTitle);
    texts->addWidget(waitingSubtitle);
    row->addLayout(texts, 1);
    chevron = symbolLabel(u"chevron.right"_symbol, 10, BrandText::secondary());
    chevron->setObjectName(QStringLiteral("chevron"));
    row->addWidget(chevron);
    connect(waiting, &PanelButton::clicked, this, [this] { rules.go(SidebarItem(SidebarItem::Kind::inbox)); });
    return waiting;
}

// Creates the controls for all voice states side by side. refreshVoice() then shows those that
// suit the current state, and hidden ones take no room in the row.
QWidget* StatusPanel::voiceTile()
{
    auto* tile = new BrandCard;
    tile->setObjectName(QStringLiteral("voiceTile"));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    voiceSymbol = new QLabel;
    voiceSymbol->setFixedWidth(20);
    voiceSymbol->setAlignment(Qt::AlignCenter);
    row->addWidget(voiceSymbol);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(BrandText::label(QStringLiteral("NB VOICE"), Brand::font(12.5, QFont::Bold), Brand::text));
    voiceLabel = new OneLineLabel;
    voiceLabel->setObjectName(QStringLiteral("voiceLabel"));
    voiceLabel->setFont(Brand::font(11));
    BrandText::setColor(voiceLabel, BrandText::secondary());
    texts->addWidget(voiceLabel);
    row->addLayout(texts, 1);

    voiceStart = smallButton(QStringLiteral("Starten"), "voiceStart");
    connect(voiceStart, &QPushButton::clicked, this, [this] { rules.startVoiceApp(); });
    voiceFinish = new BrandPrimaryButton(QStringLiteral("Fertig"));
    voiceFinish->setObjectName(QStringLiteral("voiceFinish"));
    voiceFinish->setCompact(true);
    connect(voiceFinish, &QPushButton::clicked, this, [this] { rules.finishDictation(); });
    voicePaste = iconButton("voicePaste", u"text.insert"_symbol,
                            QStringLiteral("Letztes Diktat dort einfügen, wo du gerade schreibst"));
    connect(voicePaste, &QToolButton::clicked, this, [this] { rules.pasteLastDictation(); });
    voiceWindow = iconButton("voiceWindow", u"macwindow"_symbol, QStringLiteral("NB VOICE öffnen"));
    connect(voiceWindow, &QToolButton::clicked, this, [this] { rules.showVoiceWindow(); });
    voiceDictate = smallButton(QStringLiteral("Diktieren"), "voiceDictate");
    connect(voiceDictate, &QPushButton::clicked, this, [this] { rules.dictate(); });
    // The element type is spelled out because the pointers have different classes and a bare
    // braced list could not be deduced.
    for (QWidget* control : std::initializer_list<QWidget*>{voiceStart, voiceFinish, voicePaste, voiceWindow, voiceDictate})
        row->addWidget(control);
    return tile;
}

// Typed text goes straight into the model, and refreshIdea() writes back what the model changed
// itself, such as the field emptied after saving. Return and the button share the same save().
QLayout* StatusPanel::quickIdea()
{
    auto* section = new QVBoxLayout;
    section->setSpacing(6);
    auto* first = new QHBoxLayout;
    first->setSpacing(6);
    idea = new QLineEdit;
    idea->setObjectName(QStringLiteral("idea"));
    idea->setPlaceholderText(QStringLiteral("Idee festhalten …"));
    // textEdited reports typing but not setText(), so the text written back by refreshIdea() does
    // not return to the model as an edit.
    connect(idea, &QLineEdit::textEdited, &rules, &StatusPanelModel::setIdea);
    connect(idea, &QLineEdit::returnPressed, &rules, &StatusPanelModel::save);
    first->addWidget(idea, 1);
    ideaMic = iconButton("ideaMic", u"mic"_symbol, QStringLiteral("Mit NB VOICE einsprechen"));
    connect(ideaMic, &QToolButton::clicked, &rules, &StatusPanelModel::captureIdea);
    first->addWidget(ideaMic);
    section->addLayout(first);

    auto* second = new QHBoxLayout;
    projects = new QComboBox;
    projects->setObjectName(QStringLiteral("ideaProject"));
    projects->setFont(Brand::font(11));
    projects->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    projects->setMaximumWidth(170);
    // activated comes from a choice by the user, not from setCurrentIndex(), so refreshing the
    // picker never changes the target.
    connect(projects, &QComboBox::activated, this, [this](int index) {
        rules.setTarget(projects->itemData(index).toUuid());
    });
    second->addWidget(projects);
    noProject = BrandText::label(QString(), Brand::font(11), Brand::subtle);
    noProject->setObjectName(QStringLiteral("ideaNoProject"));
    second->addWidget(noProject);
    second->addStretch(1);
    savedMark = new QWidget;
    savedMark->setObjectName(QStringLiteral("savedMark"));
    auto* mark = new QHBoxLayout(savedMark);
    mark->setContentsMargins(0, 0, 0, 0);
    mark->setSpacing(4);
    mark->addWidget(symbolLabel(u"checkmark"_symbol, 11, Brand::lime));
    mark->addWidget(BrandText::label(QStringLiteral("Gemerkt"), Brand::font(11), Brand::lime));
    second->addWidget(savedMark);
    saveButton = smallButton(QStringLiteral("Zu den Ideen"), "saveIdea");
    connect(saveButton, &QPushButton::clicked, &rules, &StatusPanelModel::save);
    second->addWidget(saveButton);
    section->addLayout(second);
    return section;
}

void StatusPanel::refresh()
{
    // A direct call makes a pending refresh needless. It also covers changes signalled while the
    // constructor was still choosing the project.
    soon.stop();
    refreshWaiting();
    refreshApprovals();
    refreshRuns();
    refreshVoice();
    refreshIdea();
    refreshRecent();
    refreshChips();
    // 340 wide; as high as what it shows now.
    adjustSize();
}

void StatusPanel::refreshWaiting()
{
    const auto card = StatusPanelModel::waitingCard(rules.store(), ProjectStore::shared(),
                                                    QDateTime::currentDateTimeUtc());
    setSymbol(waitingSymbol, card.symbol, 18, card.count > 0 ? Brand::lime : Brand::subtle);
    waitingTitle->setText(card.title);
    waitingSubtitle->setFullText(card.subtitle);
    // An empty subtitle is hidden rather than left blank, so it keeps no line of height in the
    // card.
    waitingSubtitle->setVisible(!card.subtitle.isEmpty());
    chevron->setVisible(card.chevron);
    waiting->setHighlight(card.highlight);
}

void StatusPanel::refreshApprovals()
{
    const QList<PendingApproval> shown = StatusPanelModel::approvals(rules.store());
    // An empty but visible box would still cost the main layout's spacing of 14, so it is hidden.
    // The box for the runs follows the same rule.
    approvalsBox->setVisible(!shown.isEmpty());
    approvalCards.sync(shown, rules.store());
}

void StatusPanel::refreshRuns()
{
    const auto rows = StatusPanelModel::runRows(BackgroundRuns::shared().active());
    runsBox->setVisible(!rows.isEmpty());
    // Three strings per run, so two runs give six entries. The start time is left out because the
    // clocks are updated by tickTimers().
    QStringList key;
    for (const auto& row : rows)
        key << row.run->id.toString() << row.title << row.step;
    // Rows are made anew only when a run or its latest step changes: at most three.
    if (key == shownRuns)
        return;
    shownRuns = key;
    clear(runList);
    // The labels behind these entries were just deleted with their rows. Both happen in one call
    // on the main thread, so no tick can reach a deleted label in between.
    timers.clear();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const auto& row : rows) {
        auto* button = new PanelButton(PanelButton::Look::plain, Qt::Horizontal);
        button->setObjectName(QStringLiteral("runRow"));
        QBoxLayout* line = button->content();
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        line->addWidget(new StatusDot(SessionState::working, 7));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* title = new OneLineLabel(row.title);
        title->setFont(Brand::font(12, QFont::Medium));
        auto* step = new OneLineLabel(row.step);
        step->setObjectName(QStringLiteral("runStep"));
        step->setFont(Brand::font(10.5));
        BrandText::setColor(step, BrandText::secondary());
        texts->addWidget(title);
        texts->addWidget(step);
        line->addLayout(texts, 1);
        auto* clock = BrandText::label(StatusPanelModel::elapsed(row.started, now), Brand::mono(10), BrandText::secondary());
        // A fixed width with right alignment keeps the title's room unchanged when the time grows
        // from "9:59" to "10:00".
        clock->setFixedWidth(52);
        clock->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(clock);
        timers.append({clock, row.started});
        // The handler keeps its own copy of the run pointer, since rows ends with this call while
        // the button stays.
        connect(button, &PanelButton::clicked, this, [this, run = row.run] { rules.showRun(run); });
        runList->addWidget(button);
    }
}

// Reads the time once, so all rows are measured against the same moment. It changes texts only and
// leaves rows and panel size alone.
void StatusPanel::tickTimers()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const RunTimer& timer : std::as_const(timers))
        timer.label->setText(StatusPanelModel::elapsed(timer.started, now));
}

// One voice state drives both the tile and the idea's microphone, so the two cannot disagree
// within a refresh.
void StatusPanel::refreshVoice()
{
    const VoiceBridge& bridge = VoiceBridge::shared();
    const VoiceState& state = bridge.status().state;
    const bool recording = state.kind == VoiceState::Kind::recording;
    setSymbol(voiceSymbol, recording ? u"waveform"_symbol : u"mic.fill"_symbol, 16,
              VoiceTile::color(state));
    voiceLabel->setFullText(bridge.status().label());
    const auto controls = StatusPanelModel::voiceControls(state);
    voiceStart->setVisible(controls == StatusPanelModel::VoiceControls::start);
    voiceFinish->setVisible(controls == StatusPanelModel::VoiceControls::finish);
    for (QWidget* control : std::initializer_list<QWidget*>{voicePaste, voiceWindow, voiceDictate})
        control->setVisible(controls == StatusPanelModel::VoiceControls::full);
    ideaMic->setVisible(StatusPanelModel::micShown(state));
    ideaMic->setEnabled(StatusPanelModel::micEnabled(state));
    // While a capture runs the button turns into a red stop symbol, matching captureIdea(), which
    // then stops it instead of starting another.
    const bool capturing = bridge.capturing();
    ideaMic->setIcon(Symbols::icon(capturing ? u"stop.circle.fill"_symbol : u"mic"_symbol, 15,
                                   capturing ? Brand::danger : Brand::lime));
}

void StatusPanel::refreshIdea()
{
    // setText() moves the cursor to the end and clears the undo history. Skipping it for equal
    // text lets the user go on typing in the middle while other changes refresh the panel.
    if (idea->text() != rules.idea())
        idea->setText(rules.idea());
    const QList<Project> recent = StatusPanelModel::recent(ProjectStore::shared());
    const auto names = namesOf(recent);
    if (names != shownProjects) {
        shownProjects = names;
        // Clearing and refilling moves the current index; the blocker keeps the picker's signals
        // quiet until the end of this block.
        const QSignalBlocker quiet(projects);
        projects->clear();
        for (const auto& [id, name] : names)
            projects->addItem(name, id);
    }
    // Runs even when the names are unchanged, because the target can change alone. Without a
    // target, or when it is no longer in the list, the index is -1 and nothing is selected.
    projects->setCurrentIndex(rules.target() ? projects->findData(*rules.target()) : -1);
    const auto hint = StatusPanelModel::ideaHint(ProjectStore::shared());
    // Picker and hint share one place: exactly one of them is visible.
    projects->setVisible(!hint);
    noProject->setVisible(hint.has_value());
    noProject->setText(hint.value_or(QString()));
    savedMark->setVisible(rules.saved());
    saveButton->setEnabled(rules.canSave());
}

void StatusPanel::refreshRecent()
{
    // The picker offers the full list, this row just its first three; mid() simply returns fewer
    // when there are not that many.
    const auto names = namesOf(StatusPanelModel::recent(ProjectStore::shared()).mid(0, StatusPanelModel::kMaxRecent));
    if (names == shownRecent)
        return;
    shownRecent = names;
    clear(recentRow);
    // Equal shares of the inner width: 340 less 32 of padding and 16 for two gaps leaves 292, so a
    // chip gets at most 97. Longer names have to fit within that.
    const int room = (StatusPanelModel::kWidth - 2 * kPadding - 2 * recentRow->spacing()) / StatusPanelModel::kMaxRecent;
    for (const auto& [id, name] : names) {
        auto* chip = new PanelButton(PanelButton::Look::chip, Qt::Horizontal);
        chip->setObjectName(QStringLiteral("recentProject"));
        chip->setMaximumWidth(room);
        QBoxLayout* line = chip->content();
        line->setContentsMargins(8, 5, 8, 5);
        line->setSpacing(4);
        line->addWidget(symbolLabel(u"folder"_symbol, 11, Brand::text));
        auto* label = new OneLineLabel(name);
        label->setFont(Brand::font(11));
        line->addWidget(label, 1);
        // The init-capture copies the id, so the handler does not depend on names, which ends with
        // this call.
        connect(chip, &PanelButton::clicked, this, [this, id = id] { rules.go(SidebarItem::project(id)); });
        recentRow->addWidget(chip);
    }
    // clear() removed the old stretch with the chips, so it is added again; it keeps one or two
    // chips at the left.
    recentRow->addStretch(1);
}

// The Codex chip gets its limits even while hidden, so it is already current when its first
// reported use makes it visible.
void StatusPanel::refreshChips()
{
    claudeChip->setLimits(rules.store().limits());
    codexChip->setLimits(rules.store().codexLimits());
    codexChip->setVisible(StatusPanelModel::showsCodexChip(rules.store().codexLimits()));
}

// Hooking in here rather than at a button covers Escape, close() and a plain hide() alike. The
// base class handles the event before listeners hear of it.
void StatusPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Q_EMIT hidden();
}

void StatusPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Brand::bg);
    painter.setPen(Brand::border);
    // A 1 px pen draws the right and bottom edges one pixel beyond the rectangle, so it is made
    // one smaller: at a width of 340 the right edge falls on column 339, still inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
