/*
 * Turns arguments from a later process into work in the running app and an encoded reply. answer
 * separates a plain start, a link and an intent; a parsed intent goes to perform, which switches
 * on its kind to read the stores, move the dashboard or open a dialog. The dialogs are reached
 * through the functions in upcalls, which must be filled beforehand; an intent that needs a
 * missing one gets the usage reply.
 */
#include "Intents.h"
#include "status/DeepLink.h"
#include "status/QuickIdea.h"
#include "status/SelectionIdea.h"
#include "status/WaitingIntent.h"
#include "core/AppEvents.h"
#include "core/Text.h"
#include "core/UuidText.h"
#include "ui/DashboardSelection.h"
#include "funnel/model/FunnelDraft.h"
#include "platform/Clipboard.h"
#include "projects/ProjectStore.h"

namespace {
const QString kGone = QStringLiteral("Das Projekt gibt es nicht mehr.");

Intent::Reply refused(const QString& text)
{
    return {Intent::Reply::refused, text};
}

Intent::Reply openDashboard()
{
    // AppDelegate connects this signal to AppActions::openDashboard; the empty session id leaves
    // the current selection as it is.
    Q_EMIT AppEvents::shared().openDashboard(QString());
    return {};
}

Intent::Reply openOn(const SidebarItem& item)
{
    DashboardSelection::shared().show(item);
    return {};
}

// One line "<UUID>\t<name>" per active project, in the store's order.
Intent::Reply projectList()
{
    QStringList lines;
    // Without active projects the joined text is empty, and the calling process then prints no
    // line at all.
    for (const Project& project : ProjectStore::shared().activeProjects())
        lines.append(UuidText::upper(project.id) + QLatin1Char('\t') + project.name);
    return {Intent::Reply::done, lines.join(QLatin1Char('\n'))};
}

Intent::Reply idea(const Intent& intent)
{
    // Text and project together are stored without a dialog. With one of them missing the dialog
    // opens, filled with what is there.
    if (intent.text && intent.projectText)
        return Intents::addIdea(*intent.text, *intent.projectText);
    const auto& ask = Intents::upcalls().askIdea;
    std::optional<QUuid> project;
    // An archived or unknown project is no refusal here: the dialog opens with no project chosen,
    // while addIdea refuses the same id.
    if (intent.projectText)
        if (const auto known = Intents::activeProject(*intent.projectText))
            project = known->id;
    if (ask && ask(intent.text.value_or(QString()), project))
        return {Intent::Reply::done, QStringLiteral("Der Dialog „Idee festhalten“ ist offen.")};
    return Intent::usage();
}

// The given text, else the desktop's selection (none where the platform has no selection).
Intent::Reply remember(const Intent& intent)
{
    const Clipboard* clipboard = Clipboard::shared();
    // A text that was given but is empty still counts as given; the selection does not replace it.
    const QString text = intent.text ? *intent.text : clipboard ? clipboard->selection() : QString();
    // Checked before the dialog, so a refused text never opens one.
    if (const auto refusal = SelectionIdea::refusal(text, ProjectStore::shared()))
        return refused(*refusal);
    const auto& ask = Intents::upcalls().askRemember;
    if (ask && ask(text.trimmed()))
        return {Intent::Reply::done, QStringLiteral("Der Dialog „Als Idee merken“ ist offen.")};
    return Intent::usage();
}
}

Intents::Upcalls& Intents::upcalls()
{
    // Built on the first call and shared by reference, so functions assigned at start-up are seen
    // by later intents.
    static Upcalls wired;
    return wired;
}

std::optional<Project> Intents::activeProject(const QString& idText)
{
    const auto id = UuidText::parse(idText.trimmed());
    if (!id)
        return std::nullopt;
    const auto project = ProjectStore::shared().project(*id);
    if (!project || project->isArchived())
        return std::nullopt;
    return project;
}

Intent::Reply Intents::addIdea(const QString& text, const QString& projectIdText)
{
    // The text is checked before the project: with both wrong, the user reads that the idea is
    // empty.
    const auto trimmed = Text::nonEmpty(text);
    if (!trimmed)
        return refused(QStringLiteral("Die Idee ist leer."));
    const auto project = activeProject(projectIdText);
    if (!project)
        return refused(kGone);
    QuickIdea::add(*trimmed, project->id);
    return {Intent::Reply::done, QStringLiteral("Gemerkt bei %1.").arg(project->name)};
}

Intent::Reply Intents::perform(const Intent& intent)
{
    switch (intent.kind) {
    case Intent::Kind::waiting:
        return {Intent::Reply::done, WaitingIntent::summary()};
    case Intent::Kind::idea:
        return idea(intent);
    case Intent::Kind::inbox:
        return openOn(SidebarItem(SidebarItem::Kind::inbox));
    case Intent::Kind::project: {
        // The dereference needs projectText to be set, so an Intent of this kind must not be built
        // without it.
        const auto project = activeProject(*intent.projectText);
        return project ? openOn(SidebarItem::project(project->id)) : refused(kGone);
    }
    case Intent::Kind::funnel:
        FunnelDraft::shared().begin();
        return openDashboard();
    case Intent::Kind::projects:
        return projectList();
    case Intent::Kind::remember:
        return remember(intent);
    }
    return Intent::usage();
}

QByteArray Intents::answer(const QStringList& arguments)
{
    if (arguments.isEmpty()) {
        openDashboard();
        return {};
    }
    if (!Intent::isIntent(arguments)) {
        DeepLink::open(arguments);
        return {};
    }
    const auto parsed = Intent::parse(arguments);
    // Parsed again although the calling side did so, because the arguments come from another
    // process. The std::get below relies on this return.
    if (const auto* usage = std::get_if<Intent::Reply>(&parsed))
        return usage->encode();
    const Intent& intent = std::get<Intent>(parsed);
    const Intent::Reply reply = perform(intent);
    // Replies without text, such as that of an opened window, raise no notice.
    if (intent.notify && !reply.text.isEmpty())
        Q_EMIT AppEvents::shared().userNotice(QStringLiteral("NUBRIK"), reply.text);
    return reply.encode();
}
