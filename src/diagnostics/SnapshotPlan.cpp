/*
 * Describes the rendered screens as plain data and adds two small rules for their content. The
 * table is built on first use and kept for the whole process; its order is the writing order, and
 * looking up a file walks through it. The panel height and the choice of the review task depend on
 * their arguments alone.
 */
#include "SnapshotPlan.h"

#include <algorithm>

namespace {
using SnapshotPlan::Screen;
using SnapshotPlan::Wrapping;

QList<Screen> table()
{
    QList<Screen> rows{
        {"dashboard-jorin.png", {1000, 820}, Wrapping::page},
        {"notch-offen.png", {580, 360}, Wrapping::none},
        {"ueber.png", {400, 470}, Wrapping::none},
        {"agenten-verlauf.png", {860, 560}, Wrapping::root},
        {"projekt-anlegen.png", {560, 760}, Wrapping::page},
        {"briefing.png", {580, 430}, Wrapping::page},
        {"start.png", {980, 820}, Wrapping::page},
        {"stufen.png", {1000, 70}, Wrapping::page},
        {"steckbrief.png", {560, 600}, Wrapping::page},
        {"notch-zwei-agenten.png", {580, 258}, Wrapping::none},
        {"notch-hinweis.png", {430, 62}, Wrapping::none},
        {"notch-ein-agent.png", {580, 194}, Wrapping::none},
        {"einrichtung.png", {660, 1100}, Wrapping::root},
        {"einstellungen.png", {820, 1300}, Wrapping::page},
        {"spracheingabe.png", {580, 760}, Wrapping::page},
        {"ki-agenten-karten.png", {560, 520}, Wrapping::page},
        {"ki-agenten-einstellungen.png", {760, 760}, Wrapping::page},
    };
    // Adds funnel-schritt-1.png to funnel-schritt-6.png at this place in the order, which is why
    // the table is put together in three parts.
    for (int step = 1; step <= 6; ++step)
        rows.append({QStringLiteral("funnel-schritt-%1.png").arg(step), {1180, 860}, Wrapping::page});
    rows += QList<Screen>{
        {"funnel-stil-auto.png", {1180, 1100}, Wrapping::page},
        {"smart-panel.png", {340, 0}, Wrapping::root},
        {"symbole.png", {300, 60}, Wrapping::none},
        {"posteingang.png", {900, 800}, Wrapping::page},
        {"abnehmen.png", {740, 520}, Wrapping::page},
        {"projekt-schmal.png", {640, 600}, Wrapping::page},
        {"funnelhack-ergebnis.png", {1100, 1000}, Wrapping::page},
        {"funnelhack-scan.png", {900, 420}, Wrapping::page},
        {"funnelhack-start.png", {1000, 820}, Wrapping::page},
        {"pipeline.png", {1300, 560}, Wrapping::page},
        {"neu-von-kalmora.png", {900, 760}, Wrapping::page},
        {"premium-vorlagen.png", {900, 760}, Wrapping::page},
        {"premium-detail.png", {760, 640}, Wrapping::none},
        {"premium-funnelhack.png", {900, 700}, Wrapping::page},
        {"framework-uebersicht.png", {960, 760}, Wrapping::page},
        {"framework-prompts.png", {960, 700}, Wrapping::page},
        {"seitenleiste-fuss.png", {250, 70}, Wrapping::none},
    };
    return rows;
}
}

const QList<Screen>& SnapshotPlan::screens()
{
    // Built once, so the reference handed out stays valid and later calls cost nothing.
    static const QList<Screen> rows = table();
    return rows;
}

std::optional<Screen> SnapshotPlan::screen(const QString& file)
{
    // The name must match exactly, with its case and the ".png"; the caller gets a copy of the
    // row.
    for (const Screen& row : screens())
        if (row.file == file)
            return row;
    return std::nullopt;
}

int SnapshotPlan::notchHeight(int sessions)
{
    // A negative count is treated like none.
    if (sessions <= 0)
        return 360;
    // One session gives 130 + 64 = 194 and two give 258, the heights the table has for
    // notch-ein-agent.png and notch-zwei-agenten.png. Five give 450, and a sixth adds nothing.
    return std::clamp(130 + 64 * std::min(sessions, 5), 150, 616);
}

std::optional<PipelineTask> SnapshotPlan::reviewTask(const QList<PipelineTask>& tasks)
{
    std::optional<PipelineTask> first;
    for (const PipelineTask& task : tasks) {
        if (task.stage != Stage::review)
            continue;
        // A task with a step wins at once, even behind a plain one: for a review task without a
        // step followed by one with a step, the second is returned.
        if (task.step)
            return task;
        // Only the earliest plain review task is remembered; it is the answer when the loop finds
        // none with a step.
        if (!first)
            first = task;
    }
    return first;
}
