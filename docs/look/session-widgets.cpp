// Renders docs/look/session-widgets.png: the approval card, the notch's session rows, the limit
// chips, a sidebar section and the agent badges, on demo values in a temporary home folder.
#include "LookApp.h"
#include "ui/Brand.h"
#include "ui/views/BrandStyle.h"
#include "ui/views/PulseClock.h"
#include "ui/DashboardSelection.h"
#include "agents/views/AgentTag.h"
#include "dashboard/views/SideHeader.h"
#include "dashboard/views/SideRow.h"
#include "dashboard/views/SidebarSessionRow.h"
#include "notch/views/AgentLimitChip.h"
#include "notch/views/ApprovalCard.h"
#include "notch/views/SessionRow.h"
#include "sessions/Store.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QVBoxLayout>
#include <cstdio>

namespace {
// Sends two messages per session into a local Store, adjusts the resulting sessions by hand,
// stacks the widgets on one page and paints that page into an image. The session, approval and
// limit times are offsets from this one instant, and the card and the session rows get a clock
// that returns it, so the time spent on setup doesn't shift what they show. The store is declared
// before the page and so outlives the widgets that refer to it. The exit code is 0 only when the
// image was written.
const QDateTime kNow = QDateTime::currentDateTimeUtc();

// Both messages carry the id that the lookup below uses. QMap and QHash give null for an unknown
// key, and the pointer is used at once, so the session has to be registered by the time handle()
// returns.
AgentSession* demoSession(Store& store, const QString& id, const QString& cwd, Agent agent, const QString& model,
                          std::optional<double> context)
{
    store.handle({{"_path", "/hook"}, {"session_id", id}, {"hook_event_name", "SessionStart"}, {"cwd", cwd},
                  {"_agent", rawValue(agent)}},
                 [](const QString&) {});
    QJsonObject report{{"_path", "/status"}, {"session_id", id}, {"model", QJsonObject{{"display_name", model}}}};
    // Without a percentage the key stays out of the report, which is not the same as reporting 0.
    if (context)
        report.insert("context_window", QJsonObject{{"used_percentage", *context}});
    store.handle(report, [](const QString&) {});
    AgentSession* session = store.sessions().value(id);
    // Set after both messages, so a time stored while handling them is replaced: 95 seconds is 1
    // min 35 s before kNow.
    session->lastActivity = kNow.addSecs(-95);
    return session;
}

// The box comes back without a parent; adding it to the page's layout gives it one, and with it an
// owner.
QWidget* sidebar()
{
    auto* box = new QWidget;
    box->setFixedWidth(240);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(new SideHeader(QStringLiteral("Projekte"), true, 3));
    column->addWidget(new SideRow(SidebarItem::Kind::inbox, QStringLiteral("checkmark.seal"), QStringLiteral("Wartet auf dich")));
    auto* hovered = new SideRow(SidebarItem::Kind::usage, QStringLiteral("gearshape"), QStringLiteral("Nutzung"));
    column->addWidget(hovered);
    column->addWidget(new SideHeader(QStringLiteral("Archiv"), false, 2));
    // Gives the row its hover look without a real pointer. sendEvent() delivers before it returns
    // and takes no ownership, so the event may live on the stack.
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QCoreApplication::sendEvent(hovered, &enter);
    return box;
}

QWidget* tags()
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The sizes are the outer loop, so the row reads small claude, small codex, large claude,
    // large codex.
    for (const bool large : {false, true}) {
        row->addWidget(new AgentTag(Agent::claude, large));
        row->addWidget(new AgentTag(Agent::codex, large));
    }
    row->addStretch();
    return box;
}
}

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);
    const QDir& out = look.out();
    // Switched off before the first widget exists, so the still picture doesn't depend on the
    // moment it is taken.
    PulseClock::setAnimated(false);

    Store store;
    // Set before the first message, so handling the demo sessions raises no desktop notification.
    store.setNotifier([](const QString&, const QString&, DesktopNotifier::Sound) {});
    // The returned session isn't needed: it only has to be in the store under the id that the
    // approval names below.
    demoSession(store, "look-card", "/home/demo/Projekte/kunde-a", Agent::claude, "Opus 5.5", std::nullopt);
    AgentSession* claude = demoSession(store, "snap-claude", "/home/demo/Projects/kalmora-web", Agent::claude,
                                       "Opus 5.5", 37);
    claude->state = SessionState::working;
    claude->currentTool = QStringLiteral("Bash: npm run build");
    AgentSession* codex = demoSession(store, "snap-codex", "/home/demo/Projects/yoga-retreat", Agent::codex,
                                      "gpt-5.3-codex", std::nullopt);
    codex->state = SessionState::idle;
    codex->lastMessage = QStringLiteral("Leadpage fertig, mobil geprüft.");

    PendingApproval approval;
    approval.id = QUuid::createUuid();
    approval.sessionID = QStringLiteral("look-card");
    approval.toolName = QStringLiteral("Bash");
    approval.summary = QStringLiteral("npm install");
    approval.input = {{"command", "npm install"}};
    // Created 33.6 s before kNow with a deadline 120 s after that, so 86.4 s are left on the
    // card's clock.
    approval.created = kNow.addMSecs(-33600);
    approval.deadline = approval.created.addSecs(120);

    RateLimits claudeLimits;
    claudeLimits.fiveHour = 42;
    claudeLimits.fiveHourReset = kNow.addSecs(7200);
    claudeLimits.sevenDay = 18;
    claudeLimits.sevenDayReset = kNow.addSecs(400000);
    // Only the seven-day window is filled, so this chip shows the case without five-hour values,
    // beside one that has both.
    RateLimits codexLimits;
    codexLimits.sevenDay = 7;
    codexLimits.sevenDayReset = kNow.addSecs(500000);

    QWidget page;
    BrandStyle::applyRoot(&page);
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);
    auto* card = new ApprovalCard(approval, store);
    card->setClock([] { return kNow; });
    card->setFixedWidth(400);
    column->addWidget(card);
    for (AgentSession* session : {claude, codex}) {
        auto* row = new SessionRow(session, store);
        row->setClock([] { return kNow; });
        row->setFixedWidth(400);
        column->addWidget(row);
    }
    auto* chips = new QHBoxLayout;
    chips->setSpacing(14);
    chips->addWidget(new AgentLimitChip(QStringLiteral("CC"), QStringLiteral("Claude Code"), claudeLimits));
    chips->addWidget(new AgentLimitChip(QStringLiteral("CX"), QStringLiteral("Codex"), codexLimits));
    chips->addStretch();
    column->addLayout(chips);
    // Selects the kind that the sidebar's first row carries, so one row is selected while the
    // other is hovered.
    DashboardSelection::shared().setItem(SidebarItem::Kind::inbox);
    column->addWidget(sidebar());
    auto* sessionRow = new SideRow(SidebarItem::session("snap-claude"), new SidebarSessionRow(claude));
    sessionRow->setFixedWidth(240);
    column->addWidget(sessionRow);
    column->addWidget(tags());

    // The image takes its size from the page, so the layout has to settle first. Two margins of 24
    // around the 400 wide card make the page at least 448 wide, and the image at least 896 pixels.
    page.adjustSize();
    page.show();
    QImage image(page.size() * 2, QImage::Format_ARGB32_Premultiplied);
    // Lets the page paint in its own units onto twice the pixels; without it the content would
    // fill only the top left quarter.
    image.setDevicePixelRatio(2);
    // A new QImage holds uninitialised memory, and DrawChildren alone leaves out the page's own
    // background, so the colour has to come from here.
    image.fill(Brand::bg);
    page.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const bool ok = image.save(out.filePath(QStringLiteral("session-widgets.png")));
    if (!ok)
        std::fprintf(stderr, "Konnte das Bild nicht nach %s schreiben.\n", qPrintable(out.absolutePath()));
    return ok ? 0 : 1;
}
