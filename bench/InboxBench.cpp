// The inbox queries and the sidebar's short project list over a large store: 100 projects,
// 5,000 tasks (a quarter in review), 20 pending permission requests, 30 live sessions.
// Prints the time and the heap allocations per call. Run: <build>/bin/nubrik-inbox-bench
#include "BenchKit.h"
#include "dashboard/SideProjects.h"
#include "notch/Inbox.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {
// Atomic because any thread may allocate. It is initialized at compile time, so it is ready for
// allocations made before `main` starts.
std::atomic<long long> allocations{0};

constexpr int kProjects = 100;
constexpr int kTasks = 5000;
constexpr int kApprovals = 20;
constexpr int kSessions = 30;
constexpr int kCalls = 2000;

// Calls once untimed, then averages over 2,000 calls. The allocation count covers the whole
// process, so allocations by other threads in that time would be included. The results are summed
// and partly printed so that the calls cannot be optimized away.
void measure(const char* name, const std::function<int()>& call)
{
    int sink = call(); // warm up
    // Read after the warm-up call, so memory taken only on first use does not appear in the
    // average.
    const long long before = allocations.load();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kCalls; ++i)
        sink += call();
    const double micros = timer.nsecsElapsed() / 1e3 / kCalls;
    const double perCall = double(allocations.load() - before) / kCalls;
    std::printf("%-24s %8.1f µs per call %10.1f allocations per call  (%d)\n", name, micros, perCall, sink % 10);
}

// Spreads the tasks evenly, 50 to a project, by fixed arithmetic instead of chance, so every run
// measures the same mix. `projects` keeps what `addProject` returned, because the tasks and `main`
// need the ids.
void fillStore(ProjectStore& store, QList<Project>& projects)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int p = 0; p < kProjects; ++p)
        projects.append(store.addProject(QStringLiteral("Projekt %1").arg(p), QStringLiteral("/home/nutzer/p%1").arg(p), {}));
    const QList<Stage> others{Stage::backlog, Stage::ready, Stage::running, Stage::done};
    for (int t = 0; t < kTasks; ++t) {
        PipelineTask task;
        task.projectID = projects[t % kProjects].id;
        task.title = QStringLiteral("Aufgabe %1").arg(t);
        // Every fourth task goes to review, 1,250 in all. Remainders 1, 2 and 3 pick ready,
        // running and done.
        task.stage = t % 4 == 0 ? Stage::review : others[t % others.size()];
        // Four of every ten tasks get a step, and the step changes with each group of ten: task 23
        // gets `BuildStep(2)`, task 25 gets none.
        if (t % 10 < 4)
            task.step = BuildStep(t % 40 / 10);
        // Each task is 173 s older than the one before, so all times differ and the 5,000 tasks
        // reach back about ten days.
        task.updated = now.addSecs(-qint64(t) * 173);
        store.addTask(task);
    }
}

// Fills the store through `handle` with hook events instead of setting up sessions directly. The
// reply callback discards the answer, as no client is waiting for one.
void fillLiveStore(Store& live)
{
    // `fields` is taken by value, so the common entries are added to a copy and the callers pass
    // only what is special to the event.
    const auto event = [&live](int session, const char* name, QJsonObject fields = {}) {
        fields.insert("session_id", QStringLiteral("s%1").arg(session));
        fields.insert("hook_event_name", QLatin1String(name));
        fields.insert("cwd", QStringLiteral("/home/nutzer/p%1").arg(session));
        fields.insert("_path", "/hook");
        live.handle(fields, [](const QString&) {});
    };
    for (int s = 0; s < kSessions; ++s)
        event(s, "UserPromptSubmit", {{"prompt", "weiter"}});
    // Comes after the prompts, so all 30 sessions have had an event by then. With 20 requests the
    // remainder never wraps: s0 to s19 get one each.
    for (int a = 0; a < kApprovals; ++a)
        event(a % kSessions, "PermissionRequest", {{"tool_name", "Bash"}, {"tool_input", QJsonObject{{"command", "ls"}}}});
}
}

// Qt's containers take their memory with malloc, so the count sits there (operator new uses it too).
extern "C" void* __libc_malloc(std::size_t size);
// glibc's own entry points. The replacements below have to call these, since calling `malloc` from
// inside `malloc` would recurse without end.
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* memory, std::size_t size);

// Replaces the C library's function for the whole process, Qt included. Relaxed order is enough
// because only the total matters. Nothing in here may allocate, or it would call itself. `free` is
// not replaced, as the blocks still come from glibc.
extern "C" void* malloc(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

// Counts as one allocation per call, even when the block can grow where it is.
extern "C" void* realloc(void* memory, std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(memory, size);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchKit::Home home(BenchKit::Folders::home);
    // Set before the store is first fetched and filled.
    ProjectStore::persist = false;
    ProjectStore& store = ProjectStore::shared();
    QList<Project> projects;
    fillStore(store, projects);
    // Every web project would be offered drafts, so the design-choice count does its full work.
    store.upcalls.draftsWanted = [](const Project&) { return true; };
    Store live;
    fillLiveStore(live);
    // Prints the sizes actually reached, so a change in the filling code shows up before the
    // timings are compared.
    std::printf("%lld projects, %lld tasks, %lld pending requests, %lld live sessions\n",
                (long long)store.projects().size(), (long long)store.tasks().size(), (long long)live.approvals().size(),
                (long long)live.sortedSessions().size());

    measure("Inbox::count", [&] { return Inbox::count(live, store); });
    // `activeTasks` is called inside the lambda, so its time and allocations are part of this
    // figure. The same holds for the project and task lists passed to `SideProjects::visible`.
    measure("Inbox::results", [&] { return int(Inbox::results(store.activeTasks()).size()); });
    // Made outside the measured call, so building the selection is not counted.
    const std::optional<SidebarItem> selected = SidebarItem::project(projects[50].id);
    measure("SideProjects::visible", [&] {
        return int(SideProjects::visible(store.activeProjects(), store.tasks(), selected, false).size());
    });
    return 0;
}
