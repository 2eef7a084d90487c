/*
 * Turns one JSON request into one JSON answer. ApiAnswers::answer() creates an Action for the
 * request, which looks up the calling folder's project first and then runs the handler that its
 * table gives for the action name. A handler returns a value, and an object with an "error" key
 * means refusal. That key and the table's flag for changing actions together decide whether the
 * answer goes out at once or waits for the registry file to be saved.
 */
#include "projects/ApiAnswers.h"
#include "core/JsonWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <algorithm>

namespace {
using Reply = QJsonValue;

// A missing key and a value that is not a string both give an empty string, so the handlers only
// have to test for empty.
QString text(const QJsonObject& request, const char* key)
{
    return request.value(QLatin1String(key)).toString();
}

// Unlike text(), keeps a missing or non-string value apart from an empty string.
std::optional<QString> optionalText(const QJsonObject& request, const char* key)
{
    const QJsonValue value = request.value(QLatin1String(key));
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// Spaces and tabs only: a title that is a line break stays as it is.
QString withoutBlanks(const QString& title)
{
    qsizetype start = 0;
    qsizetype end = title.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    // For "  a b\t" start stops at 2 and end at 5, which leaves "a b". In an all-blank title start
    // runs up to end, the second loop does nothing and the result is empty.
    while (start < end && blank(title[start]))
        ++start;
    while (end > start && blank(title[end - 1]))
        --end;
    return title.mid(start, end - start);
}

// The "error" key is more than output: Action::changed() looks for it to recognise a refusal, so a
// successful answer must not use it.
Reply error(const QString& message)
{
    return QJsonObject{{QStringLiteral("error"), message}};
}

Reply ok()
{
    return QJsonObject{{QStringLiteral("ok"), true}};
}

Reply projectName(const Project& project)
{
    return QJsonObject{{QStringLiteral("project"), project.name}};
}

const QString kUnknownTask = QStringLiteral("Unbekannte Aufgabe");
const QString kCallInProject = QStringLiteral(" `nubrik2 init` im Projektordner aufrufen.");

// Every folder below a project belongs to it: the whole disk, the home folder or a folder holding it
// would swallow all others.
std::optional<QString> tooWideForAProject(const QString& folder)
{
    // Resolves links and ".." so that a link to the home folder is recognised too. The folder must
    // exist, because canonicalFilePath() is empty otherwise; init() checks that beforehand.
    const QString real = QFileInfo(folder).canonicalFilePath();
    // Has to come before the prefix test below, where "/" plus a slash would give "//" and match
    // nothing.
    if (real == QLatin1String("/"))
        return QStringLiteral("Die ganze Festplatte („/“) kann kein Projekt sein.") + kCallInProject;
    const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
    if (real == home)
        return QStringLiteral("Der Benutzerordner („%1“) kann kein Projekt sein.").arg(folder) + kCallInProject;
    // The added slash limits the match to whole folder names: for the home "/home/user" the folder
    // "/home" is refused, while "/home/us" is not.
    if (home.startsWith(real + QLatin1Char('/')))
        return QStringLiteral("Der Ordner „%1“ enthält den Benutzerordner und kann kein Projekt sein.").arg(folder)
            + kCallInProject;
    return std::nullopt;
}

// One request: the calling folder's project and a lookup of tasks by id prefix.
class Action {
public:
    Action(const ApiAnswers::Jobs& jobs, const QJsonObject& request)
        : jobs(jobs)
        , registry(jobs.registry)
        , request(request)
        , cwd(text(request, "cwd"))
        , here(registry.projectForPath(cwd))
    {
    }

    // Finds the handler by its exact, case-sensitive name. An unknown action leaves `changing`
    // false, so its error is answered without waiting for a save.
    Reply perform(const QString& action)
    {
        using Handler = Reply (Action::*)();
        struct Entry {
            const char* name;
            Handler handler;
            bool changes; // may change the store: then the answer waits for the save
        };
        static const std::array<Entry, 10> handlers{{
            {"projects", &Action::projects, false},
            {"tasks", &Action::tasks, false},
            {"add", &Action::add, true},
            {"move", &Action::move, true},
            {"stages", &Action::stages, true},
            {"accept", &Action::accept, true},
            {"rework", &Action::rework, true},
            {"comment", &Action::comment, true},
            {"run", &Action::run, true},
            {"init", &Action::init, true},
        }};
        for (const auto& [name, handler, changes] : handlers) {
            if (action == QLatin1String(name)) {
                // Records only that the action may change something; changed() combines it with
                // the reply once the handler has run.
                changing = changes;
                return (this->*handler)();
            }
        }
        return error(QStringLiteral("Unbekannte Aktion"));
    }

    // The action may have changed the store; a refused one changed nothing.
    bool changed(const Reply& reply) const { return changing && !reply.toObject().contains(QLatin1String("error")); }

private:
    // The one task whose id begins with the given text, any case; remembers when several fit.
    std::optional<PipelineTask> find()
    {
        // Stores `ambiguous` for notFound(), which is why a handler must call find() before it.
        const auto match = registry.taskWithPrefix(text(request, "id"));
        ambiguous = match.ambiguous;
        return match.task;
    }

    // The answer when find() gave nothing.
    Reply notFound(const QString& message) const
    {
        return error(ambiguous ? ProjectRegistry::ambiguousTaskId : message);
    }

    Reply projects()
    {
        QJsonArray list;
        for (const Project& project : registry.projects()) {
            const QList<PipelineTask> tasks = registry.tasks(project, std::nullopt);
            // Counts everything that is not done, so tasks waiting in review are included.
            const auto open = std::count_if(tasks.cbegin(), tasks.cend(), [](const PipelineTask& t) { return t.stage != Stage::done; });
            list.append(QJsonObject{{QStringLiteral("name"), project.name},
                                    {QStringLiteral("path"), project.path},
                                    {QStringLiteral("open"), qint64(open)}});
        }
        return list;
    }

    Reply tasks()
    {
        // A missing or non-boolean "all" means the calling folder's project only, and then there
        // must be one. With "all" the folder does not matter.
        const bool all = request.value(QLatin1String("all")).toBool(false);
        if (!all && !here)
            return error(QStringLiteral("Dieser Ordner ist kein NUBRIK-Projekt. Mit `nubrik2 init` anlegen."));
        QList<PipelineTask> tasks = all ? registry.tasks() : registry.tasks(here, std::nullopt);
        std::stable_sort(tasks.begin(), tasks.end(),
                         [](const PipelineTask& a, const PipelineTask& b) { return a.created < b.created; });
        QJsonArray list;
        for (const PipelineTask& task : tasks) {
            const auto project = registry.project(task.projectID);
            // A task whose project is not in the registry is still listed, with "?" as its project
            // name.
            list.append(QJsonObject{{QStringLiteral("id"), task.shortId()},
                                    {QStringLiteral("title"), task.title},
                                    {QStringLiteral("stage"), rawValue(task.stage)},
                                    {QStringLiteral("project"), project ? project->name : QStringLiteral("?")}});
        }
        return list;
    }

    Reply add()
    {
        if (!here)
            return error(QStringLiteral("Kein NUBRIK-Projekt für ") + cwd + QStringLiteral(". Mit `nubrik2 init` anlegen."));
        // The title is checked after trimming, so one made of spaces and tabs counts as missing.
        // The details are taken over as sent.
        const QString title = withoutBlanks(text(request, "title"));
        if (title.isEmpty())
            return error(QStringLiteral("Titel fehlt"));
        PipelineTask task;
        task.projectID = here->id;
        task.title = title;
        task.details = text(request, "details");
        registry.addTask(task);
        return QJsonObject{{QStringLiteral("id"), task.shortId()}};
    }

    Reply move()
    {
        const auto task = find();
        const auto stage = fromRaw<Stage>(text(request, "stage"));
        // One message covers an unknown task and an unknown stage, but an ambiguous id is named as
        // such by notFound(). Nothing has been moved at this point.
        if (!task || !stage)
            return notFound(QStringLiteral("Unbekannte Aufgabe oder Stufe"));
        jobs.moves.move(task->id, *stage);
        const QString comment = text(request, "comment").trimmed();
        // The comment is optional here: a blank one is dropped without an error, whereas comment()
        // refuses it.
        if (!comment.isEmpty())
            jobs.moves.comment(task->id, comment);
        return ok();
    }

    Reply stages()
    {
        if (!here)
            return error(QStringLiteral("Kein NUBRIK-Projekt für ") + cwd + QLatin1Char('.'));
        jobs.steps.createSteps(*here);
        return projectName(*here);
    }

    Reply accept()
    {
        const auto task = find();
        if (!task)
            return notFound(kUnknownTask);
        // Checked here before the move is asked for, so a task in any other stage is refused and
        // stays where it is.
        if (task->stage != Stage::review)
            return error(QStringLiteral("Nur Aufgaben in der Prüfung lassen sich abnehmen"));
        jobs.moves.accept(task->id);
        return ok();
    }

    Reply rework()
    {
        const auto task = find();
        if (!task)
            return notFound(kUnknownTask);
        const QString feedback = text(request, "text").trimmed();
        // Both conditions share one message. The feedback is already trimmed, so white space alone
        // counts as empty.
        if (task->stage != Stage::review || feedback.isEmpty())
            return error(QStringLiteral("Nur fertige Ergebnisse, und die Rückmeldung darf nicht leer sein"));
        jobs.rework.sendBack(*task, feedback);
        return ok();
    }

    Reply comment()
    {
        const auto task = find();
        if (!task)
            return notFound(kUnknownTask);
        const QString comment = text(request, "text").trimmed();
        if (comment.isEmpty())
            return error(QStringLiteral("Kommentar fehlt"));
        jobs.moves.comment(task->id, comment);
        return ok();
    }

    Reply run()
    {
        const auto task = find();
        if (!task)
            return notFound(kUnknownTask);
        // The only call this handler makes on the runner: a returned text is the refusal passed on
        // to the user, and an empty result leads to "ok".
        if (const auto refusal = jobs.runner.runRefused(*task))
            return error(*refusal);
        return ok();
    }

    // Only an existing folder given by its full path is registered; a blank name counts as none.
    Reply init()
    {
        // A relative path would be resolved against this application's working directory instead
        // of the caller's. An empty "cwd" fails here as well.
        if (!QDir::isAbsolutePath(cwd) || !QFileInfo(cwd).isDir())
            return error(QStringLiteral("Kein Ordner angegeben. `nubrik2 init` im Projektordner aufrufen."));
        // Also removes a trailing slash, without which fileName() below would be empty: "/a/b/"
        // becomes "/a/b" and gives "b".
        const QString folder = QDir::cleanPath(cwd);
        if (const auto refusal = tooWideForAProject(folder))
            return error(*refusal);
        const auto given = optionalText(request, "name");
        const QString folderName = QFileInfo(folder).fileName();
        // A given name is only tested in trimmed form and is then used as sent; a blank one falls
        // back to the folder's name.
        const QString name = given && !given->trimmed().isEmpty() ? *given : folderName.isEmpty() ? folder : folderName;
        return projectName(jobs.setup.add(name, folder, text(request, "goal")));
    }

    // `jobs` and `request` refer to the caller's objects, so an Action must not outlive the call
    // that made it.
    const ApiAnswers::Jobs& jobs;
    ProjectRegistry& registry;
    const QJsonObject& request;
    const QString cwd;
    // Initialised from `registry` and `cwd`, so it must stay declared after both: members are
    // initialised in the order of declaration.
    const std::optional<Project> here;
    bool ambiguous = false;
    bool changing = false;
};

QString written(const Reply& reply)
{
    // Slashes stay unescaped, which keeps the project paths in the answers readable.
    return QString::fromUtf8(JsonWriter::write(reply, {.indented = true, .escapeSlash = false}));
}

QString writtenError(const QString& message)
{
    return written(error(message));
}
}

ApiAnswers::ApiAnswers(const Jobs& jobs)
    : jobs(jobs)
{
}

// The reply is turned into text before the wait and captured with a copy of the callback, because
// the save may finish after this function has returned and its Action is gone. A failed save
// replaces the prepared text with an error.
void ApiAnswers::answer(const QJsonObject& request, const Answer& answer)
{
    Action action(jobs, request);
    const Reply reply = action.perform(text(request, "action"));
    // Reading actions and refusals end here, since they leave nothing to be saved.
    if (!action.changed(reply))
        return answer(written(reply));
    // Acknowledged only once on disk, so that a crash right after the answer loses nothing.
    jobs.file.whenSaved([answer, body = written(reply)](const QString& failure) {
        answer(failure.isEmpty() ? body : writtenError(failure));
    });
}
