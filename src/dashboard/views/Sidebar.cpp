/*
 * Builds the dashboard's sidebar once and afterwards only brings it up to date. Changes in the
 * stores and the selection are gathered by a zero-length timer into one refresh, while a changed
 * sidebar setting and the minute tick refresh directly. refresh then goes through headers, badges,
 * projects, archive and both session lists, reading everything anew from the shared stores. The
 * changing rows are matched by key in KeyedColumns, and a collapsed section is given an empty
 * list. Folding takes a detour through Defaults: the header writes the setting, and the refresh it
 * causes shows or hides the body.
 */
#include "Sidebar.h"
#include "ui/views/BareLayout.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "ui/views/BrandWordmark.h"
#include "ui/views/ListenedTimer.h"
#include "core/Text.h"
#include "ui/DashboardSelection.h"
#include "dashboard/SideProjects.h"
#include "dashboard/views/PlainButton.h"
#include "dashboard/views/SideHeader.h"
#include "dashboard/views/SideRow.h"
#include "dashboard/views/SidebarSessionRow.h"
#include "projects/FrameworkStore.h"
#include "projects/Lessons.h"
#include "funnel/model/FunnelDraft.h"
#include "maker/FeedStore.h"
#include "maker/views/PersonaSidebarFooter.h"
#include "notch/Inbox.h"
#include "projects/ProjectStore.h"
#include "agents/AgentSession.h"
#include "sessions/Store.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
using Section = SidebarModel::Section;
using Kind = SidebarItem::Kind;

// The project badges are worked out against the current time, so they can change without any store
// reporting it.
constexpr int kMinuteMs = 60000;

using BareLayout::bareColumn;

QIcon limeDot()
{
    // 12 pixels at a ratio of 2 make a 6 by 6 icon, and the painter draws in those 6 units. The
    // fill is needed because a new pixmap's contents are undefined.
    QPixmap dot(12, 12);
    dot.setDevicePixelRatio(2);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Brand::lime);
    painter.drawEllipse(QRectF(0, 0, 6, 6));
    return QIcon(dot);
}

QString sessionKey(const AgentSession* session)
{
    // A session dropped and reported again is a new object under the same id.
    return session->id + QLatin1Char('@') + QString::number(quintptr(session), 16);
}
}

// The columns are made before any widget exists, because the KeyedColumns are built on them. They
// get their owner later, when the section bodies take them in.
Sidebar::Sidebar(Store& store, QWidget* parent)
    : QWidget(parent), store(store), minute(new ListenedTimer(kMinuteMs, this)), projectColumn(bareColumn(2)),
      archiveColumn(bareColumn(2)), sessionColumn(bareColumn(2)), endedColumn(bareColumn(2)), projects(projectColumn),
      archivedProjects(archiveColumn), liveSessions(sessionColumn), endedSessions(endedColumn)
{
    setObjectName(QStringLiteral("sidebar"));
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("sidebarList"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(10, 0, 10, 12);
    column->setSpacing(2);
    // The assignments inside the list keep the rows that refreshBadges updates later; the other
    // rows need no further access.
    column->addWidget(makeSection(Section::control, fixedRows({
        fixedRow(Kind::start, u"house"_symbol, QStringLiteral("Start")),
        inboxRow = fixedRow(Kind::inbox, u"tray.full"_symbol, QStringLiteral("Wartet auf dich")),
        fixedRow(Kind::pipeline, u"rectangle.split.3x1"_symbol, QStringLiteral("Alle Aufgaben")),
        feedRow = fixedRow(Kind::feed, u"sparkles"_symbol, QStringLiteral("Neu von KALMORA")),
    })));
    column->addWidget(makeSection(Section::premium, fixedRows({
        fixedRow(Kind::funnelBuilder, u"wand.and.rays"_symbol, QStringLiteral("Funnel-Builder")),
        fixedRow(Kind::vorlagen, u"square.grid.2x2"_symbol, QStringLiteral("Projektvorlagen")),
        frameworkRow = fixedRow(Kind::framework, u"square.stack.3d.up"_symbol, QStringLiteral("Framework")),
        fixedRow(Kind::funnelhack, u"scope"_symbol, QStringLiteral("Funnel-Hacking")),
    })));
    column->addWidget(makeSection(Section::projects, projectsBody()));
    column->addWidget(makeSection(Section::archive, columnBody(archiveColumn)));
    column->addWidget(makeSection(Section::sessions, sessionsBody()));
    column->addWidget(makeSection(Section::ended, columnBody(endedColumn)));
    column->addWidget(makeSection(Section::tools, fixedRows({
        fixedRow(Kind::templates, u"bolt"_symbol, QStringLiteral("Vorlagen")),
        fixedRow(Kind::usage, u"chart.bar"_symbol, QStringLiteral("Nutzung")),
        fixedRow(Kind::settings, u"gearshape"_symbol, QStringLiteral("Einstellungen")),
    })));
    column->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("sidebarScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    // setWidget switches this filling on, so it has to be switched off afterwards. Together with
    // the clear viewport it lets the panel colour from paintEvent show through.
    list->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(top());
    outer->addWidget(scroll, 1);
    outer->addWidget(footer());

    // With an interval of 0 it fires on the next pass of the event loop, so ten changes in one go
    // cost one refresh.
    batch.setSingleShot(true);
    batch.setInterval(0);
    connect(&batch, &QTimer::timeout, this, &Sidebar::refresh);
    connect(&store, &Store::changed, this, &Sidebar::scheduleRefresh);
    connect(&ProjectStore::shared(), &ProjectStore::changed, this, &Sidebar::scheduleRefresh);
    connect(&FeedStore::shared(), &FeedStore::changed, this, &Sidebar::scheduleRefresh);
    connect(&FrameworkStore::shared(), &FrameworkStore::changed, this, &Sidebar::scheduleRefresh);
    connect(&Lessons::shared(), &Lessons::changed, this, &Sidebar::scheduleRefresh);
    // The selection matters for more than the highlight: refreshProjects passes the selected item
    // on when it works out which projects to show.
    connect(&DashboardSelection::shared(), &DashboardSelection::changed, this, &Sidebar::scheduleRefresh);
    // Not batched, so a section folds in direct answer to the press. Settings that don't concern
    // the sidebar are filtered out.
    connect(&Defaults::shared(), &Defaults::changed, this, [this](const QString& key) {
        if (SidebarModel::isSidebarKey(key))
            refresh();
    });
    connect(minute, &ListenedTimer::tick, this, &Sidebar::refresh);
    minute->listen(this);
    // The first fill. It must come last, as it uses the headers, rows and buttons made above.
    refresh();
}

QWidget* Sidebar::top()
{
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(18, 6, 18, 14);
    row->setSpacing(8);
    row->addWidget(new BrandWordmark(19, true), 0, Qt::AlignBottom);
    row->addStretch();

    versionButton = new QToolButton;
    versionButton->setObjectName(QStringLiteral("versionButton"));
    versionButton->setAutoRaise(true);
    versionButton->setCursor(Qt::PointingHandCursor);
    versionButton->setFont(Brand::mono(10));
    versionButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Puts the icon, the update dot, to the right of the version text.
    versionButton->setLayoutDirection(Qt::RightToLeft);
    versionButton->setText(SidebarModel::versionText(Brand::version()));
    BrandText::setColor(versionButton, Brand::subtle);
    connect(versionButton, &QToolButton::clicked, this, [] { DashboardSelection::shared().setItem(Kind::feed); });
    row->addWidget(versionButton, 0, Qt::AlignBottom);

    newButton = new QToolButton;
    newButton->setObjectName(QStringLiteral("newMenu"));
    newButton->setText(QStringLiteral("Neu"));
    newButton->setToolTip(QStringLiteral("Neu"));
    newButton->setIcon(Symbols::icon(u"plus"_symbol, 14, Brand::muted));
    newButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    newButton->setAutoRaise(true);
    // The button has no action of its own, so a press opens the menu at once.
    newButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(newButton);
    // The session and project entries share newSessionAsked and newProjectAsked with the buttons
    // in the list below, so both ways in act alike. The funnel entry starts the draft directly.
    connect(menu->addAction(QStringLiteral("Neue Sitzung …")), &QAction::triggered, this, &Sidebar::newSessionAsked);
    connect(menu->addAction(QStringLiteral("Neuen Funnel bauen …")), &QAction::triggered, this,
            [] { FunnelDraft::shared().begin(); });
    connect(menu->addAction(QStringLiteral("Neues Projekt …")), &QAction::triggered, this, &Sidebar::newProjectAsked);
    newButton->setMenu(menu);
    row->addWidget(newButton, 0, Qt::AlignBottom);
    return bar;
}

QWidget* Sidebar::footer()
{
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("sidebarFooter"));
    // The rule names the box by its object name. A plain QFrame rule would also put the line on
    // frames inside the footer, labels included.
    box->setStyleSheet(QStringLiteral("QFrame#sidebarFooter { border: none; border-top: 1px solid %1; }")
                           .arg(Brand::border.name()));
    auto* row = new QVBoxLayout(box);
    row->setContentsMargins(10, 8, 10, 8);
    row->addWidget(new PersonaSidebarFooter(DashboardSelection::shared()));
    return box;
}

QWidget* Sidebar::makeSection(SidebarModel::Section section, QWidget* body)
{
    // No flag means a fixed section: its header gets no open state, shows no chevron and can't be
    // pressed.
    const Defaults::Key* flag = SidebarModel::flag(section);
    auto* header = new SideHeader(SidebarModel::title(section),
                                  flag ? std::optional(SidebarModel::isOpen(section)) : std::nullopt);
    // The header isn't wired to the body; the setting stands between them and the next refresh
    // applies it. The lambda keeps the pointer, so the key must live as long as the header.
    if (flag)
        connect(header, &SideHeader::toggledOpen, this, [flag](bool open) { Defaults::shared().set(*flag, open); });
    auto* box = new QWidget;
    auto* column = bareColumn(2);
    // Set before the widgets are added, which makes the box the header's parent. refreshHeaders
    // finds the box through that parent to hide the whole section.
    box->setLayout(column);
    column->addWidget(header);
    column->addWidget(body);
    sections.insert(section, {header, body});
    return box;
}

SideRow* Sidebar::fixedRow(SidebarItem::Kind kind, const QString& symbol, const QString& title)
{
    return new SideRow(SidebarItem(kind), symbol, title);
}

QWidget* Sidebar::fixedRows(const QList<SideRow*>& rows)
{
    auto* column = bareColumn(2);
    for (SideRow* row : rows)
        column->addWidget(row);
    return columnBody(column);
}

QWidget* Sidebar::columnBody(QVBoxLayout* column)
{
    auto* body = new QWidget;
    body->setLayout(column);
    return body;
}

QWidget* Sidebar::projectsBody()
{
    auto* column = bareColumn(2);
    // The project rows have a layout of their own within the body, so syncing them leaves the two
    // buttons below in place.
    column->addLayout(projectColumn);
    showAll = PlainButton::make(QString(), Brand::font(12), Brand::subtle, {10, 4, 10, 4});
    showAll->setObjectName(QStringLiteral("showAllProjects"));
    connect(showAll, &QPushButton::clicked, this, [] {
        // Only the setting is flipped here; refreshProjects reads it and sets both the rows and
        // the button's text.
        Defaults::shared().set(SidebarModel::kAllProjects, !Defaults::shared().boolValue(SidebarModel::kAllProjects));
    });
    column->addWidget(showAll);
    auto* create = PlainButton::make(SidebarModel::kNewProject, Brand::font(13), Brand::subtle, {10, 6, 10, 6},
                                     u"plus"_symbol);
    create->setObjectName(QStringLiteral("newProject"));
    connect(create, &QPushButton::clicked, this, &Sidebar::newProjectAsked);
    column->addWidget(create);
    return columnBody(column);
}

QWidget* Sidebar::sessionsBody()
{
    auto* column = bareColumn(2);
    noSessions = PlainButton::make(SidebarModel::kNoSessions, Brand::font(12), Brand::subtle, {10, 4, 10, 4});
    noSessions->setObjectName(QStringLiteral("noSessions"));
    noSessions->setToolTip(SidebarModel::kNoSessionsTip);
    connect(noSessions, &QPushButton::clicked, this, &Sidebar::newSessionAsked);
    // Stands outside sessionColumn, so syncing the session rows doesn't touch it.
    column->addWidget(noSessions);
    column->addLayout(sessionColumn);
    return columnBody(column);
}

void Sidebar::scheduleRefresh()
{
    // A timer already running is left alone; the refresh it brings will read the newest state
    // anyway.
    if (!batch.isActive())
        batch.start();
}

void Sidebar::refresh()
{
    // A direct refresh covers whatever was waiting, so the pending one is dropped.
    batch.stop();
    refreshHeaders();
    refreshBadges();
    refreshProjects();
    refreshArchive();
    refreshSessions(liveSessions, store.sortedSessions(), SidebarModel::isOpen(Section::sessions));
    refreshSessions(endedSessions, store.endedSessions(), SidebarModel::isOpen(Section::ended));
    // Must follow the sync of liveSessions, whose result it asks for. A collapsed section has no
    // rows either, hence the separate test for open; otherwise folding would bring up the hint.
    noSessions->setVisible(SidebarModel::isOpen(Section::sessions) && liveSessions.isEmpty());
}

void Sidebar::refreshHeaders()
{
    // Counted from the stores and not from the rows, since a collapsed section has none and its
    // header still shows a count.
    const SidebarModel::Counts counts = SidebarModel::counts(ProjectStore::shared().projects(),
                                                             int(store.sortedSessions().size()),
                                                             int(store.endedSessions().size()));
    const QList<Section> shown = SidebarModel::sections(counts.archived > 0, counts.ended > 0);
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        QWidget* box = it->header->parentWidget();
        box->setVisible(shown.contains(it.key()));
        const bool open = SidebarModel::isOpen(it.key());
        if (SidebarModel::flag(it.key()))
            it->header->setOpen(open);
        it->header->setCount(SidebarModel::count(it.key(), counts));
        it->body->setVisible(open);
    }
}

void Sidebar::refreshBadges()
{
    inboxRow->setCount(Inbox::count(store, ProjectStore::shared()));
    const FeedStore& feed = FeedStore::shared();
    const std::optional<FeedStore::Item> update = feed.appUpdate();
    feedRow->setMark(update ? u"arrow.down.circle.fill"_symbol : QString());
    feedRow->setToolTip(update ? QStringLiteral("Neue Version verfügbar") : QString());
    // While an update is marked the unread count is withdrawn, so the row's text doesn't mention a
    // number that isn't drawn. A count of 0 shows no badge.
    feedRow->setCount(update ? std::nullopt : std::optional(feed.unread()));
    const bool frameworkUpdate = FrameworkStore::shared().updateAvailable();
    frameworkRow->setMark(frameworkUpdate ? u"arrow.down.circle.fill"_symbol : QString());
    frameworkRow->setToolTip(frameworkUpdate ? QStringLiteral("Framework-Update verfügbar") : QString());
    // The property remembers whether the dot is shown, so the icon is drawn anew only when that
    // changes. It reads as false before it is first set, which matches a button without an icon.
    if (update.has_value() != versionButton->property("updateShown").toBool()) {
        versionButton->setIcon(update ? limeDot() : QIcon());
        versionButton->setProperty("updateShown", update.has_value());
    }
    // An update without a version still goes in as a present value, which keeps it distinct from
    // no update at all.
    versionButton->setToolTip(Text::verbatim(SidebarModel::versionToolTip(
        Brand::version(), update ? std::optional(update->version.value_or(QString())) : std::nullopt)));
}

SideRow* Sidebar::projectRow(const Project& project, bool archived)
{
    auto* row = new SideRow(SidebarItem::project(project.id),
                            archived ? u"archivebox"_symbol : u"folder"_symbol, project.name);
    row->setContextMenuPolicy(Qt::CustomContextMenu);
    // Captures the id and not the project, as the row outlives changes to its name or state. The
    // project is looked up when the menu is asked for, and none opens if it is gone.
    connect(row, &QWidget::customContextMenuRequested, this, [this, row, id = project.id](const QPoint& at) {
        if (const std::optional<Project> current = ProjectStore::shared().project(id))
            projectMenu(*current)->popup(row->mapToGlobal(at));
    });
    return row;
}

void Sidebar::refreshProjects()
{
    const bool open = SidebarModel::isOpen(Section::projects);
    const ProjectStore& ps = ProjectStore::shared();
    const QList<Project> active = ps.activeProjects();
    const bool all = Defaults::shared().boolValue(SidebarModel::kAllProjects);
    // A collapsed section skips the work and yields no keys, so no project is listed.
    const QList<Project> shown =
        open ? SideProjects::visible(active, ps.tasks(), DashboardSelection::shared().item(), all) : QList<Project>();
    const QHash<QUuid, int> badges = open ? SidebarModel::projectBadges(ps.tasks(), QDateTime::currentDateTimeUtc())
                                          : QHash<QUuid, int>();
    QStringList keys;
    // Keyed by id, so a renamed project keeps its row and gets the new title from the update
    // callback.
    for (const Project& project : shown)
        keys.append(project.id.toString());
    projects.sync(
        keys,
        [&](int i) {
            SideRow* row = projectRow(shown[i], false);
            // A project without an entry yields 0, which setCount turns into no badge.
            row->setCount(badges.value(shown[i].id));
            return row;
        },
        [&](QWidget* widget, int i) {
            // Holds because the create callback above puts nothing but SideRows in this column.
            auto* row = static_cast<SideRow*>(widget);
            row->setTitle(shown[i].name);
            row->setCount(badges.value(shown[i].id));
        });
    // Goes by the number of active projects, not of those shown, so the label is the same whether
    // the section is open or collapsed. Without a label the button is hidden.
    const std::optional<QString> toggle = SidebarModel::showAllLabel(int(active.size()), all);
    showAll->setVisible(toggle.has_value());
    showAll->setText(toggle.value_or(QString()));
}

void Sidebar::refreshArchive()
{
    // Archived rows get a title but no badge, so renaming is all the update has to handle.
    const QList<Project> shown =
        SidebarModel::isOpen(Section::archive) ? SidebarModel::archived(ProjectStore::shared().projects()) : QList<Project>();
    QStringList keys;
    for (const Project& project : shown)
        keys.append(project.id.toString());
    archivedProjects.sync(
        keys, [&](int i) { return projectRow(shown[i], true); },
        [&](QWidget* widget, int i) { static_cast<SideRow*>(widget)->setTitle(shown[i].name); });
}

// Serves live and ended sessions alike. Existing rows need no update, because the key covers both
// id and object: a session reported anew gets a new row around the new object, while the item it
// selects still goes by the id.
void Sidebar::refreshSessions(KeyedColumn& column, const QList<AgentSession*>& sessions, bool open)
{
    const QList<AgentSession*> shown = open ? sessions : QList<AgentSession*>();
    QStringList keys;
    for (const AgentSession* session : shown)
        keys.append(sessionKey(session));
    column.sync(
        keys,
        [&](int i) { return new SideRow(SidebarItem::session(shown[i]->id), new SidebarSessionRow(shown[i])); },
        [](QWidget*, int) {});
}

QMenu* Sidebar::projectMenu(const Project& project)
{
    auto* menu = new QMenu(this);
    // popup returns while the menu is still open, so the menu frees itself on closing; otherwise
    // one would pile up under the sidebar for each right click.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool archived = project.isArchived();
    // The entry does what its label said on opening: `archived` is fixed then, even if the
    // project's state changes before the press.
    connect(menu->addAction(SidebarModel::archiveEntry(archived)),
            &QAction::triggered, this, [this, id = project.id, archived] { archive(id, !archived); });
    QAction* remove = menu->addAction(SidebarModel::kRemoveEntry);
    remove->setObjectName(QStringLiteral("remove"));
    // Sends the copy taken when the menu opened.
    connect(remove, &QAction::triggered, this, [this, project] { emit removeAsked(project); });
    return menu;
}

void Sidebar::archive(const QUuid& id, bool archived)
{
    // The menu may have stayed open while the project changed.
    const std::optional<Project> project = ProjectStore::shared().project(id);
    if (!project)
        return;
    // Takes the project just looked up, so changes made while the menu was open aren't overwritten
    // by an old copy.
    ProjectStore::shared().setArchived(*project, archived);
    // Only archiving may move the selection, with afterLeaving choosing where to. Bringing a
    // project back leaves the user where they are.
    if (archived)
        DashboardSelection::shared().setItem(SidebarModel::afterLeaving(DashboardSelection::shared().item(), id));
}

void Sidebar::paintEvent(QPaintEvent*)
{
    // Painted here for the whole area, behind the header, the transparent list and the footer.
    QPainter(this).fillRect(rect(), Brand::panel);
}
