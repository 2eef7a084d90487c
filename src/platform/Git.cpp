#include "Git.h"
#include "platform/GitFileGuard.h"
#include "platform/GitFileRule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <git2.h>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {
template <auto release>
struct Release {
    template <typename T>
    void operator()(T* object) const
    {
        release(object);
    }
};
template <typename T, auto release>
using Owned = std::unique_ptr<T, Release<release>>;
using Repository = Owned<git_repository, git_repository_free>;
using Reference = Owned<git_reference, git_reference_free>;
using Commit = Owned<git_commit, git_commit_free>;
using Tree = Owned<git_tree, git_tree_free>;
using Index = Owned<git_index, git_index_free>;
using StatusList = Owned<git_status_list, git_status_list_free>;
using Diff = Owned<git_diff, git_diff_free>;
using DiffStats = Owned<git_diff_stats, git_diff_stats_free>;
using Config = Owned<git_config, git_config_free>;
using Signature = Owned<git_signature, git_signature_free>;

const char* const kFirstMessage = "Projekt angelegt\n";

std::shared_mutex& homeMutex()
{
    static std::shared_mutex mutex;
    return mutex;
}

// libgit2 looks up the user's configuration folders once; when HOME changes (as between
// tests) it is told to look again. Held shared for the length of one call.
std::shared_lock<std::shared_mutex> ready()
{
    static std::once_flag started;
    std::call_once(started, [] { git_libgit2_init(); });
    static QByteArray seen;
    const QByteArray home = qgetenv("HOME") + '\n' + qgetenv("XDG_CONFIG_HOME");
    std::shared_lock shared(homeMutex());
    if (home == seen)
        return shared;
    shared.unlock();
    {
        const std::unique_lock exclusive(homeMutex());
        if (home != seen) {
            for (const int level : {GIT_CONFIG_LEVEL_GLOBAL, GIT_CONFIG_LEVEL_XDG})
                git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, level, nullptr);
            seen = home;
        }
    }
    shared.lock();
    return shared;
}

QString lastError()
{
    const git_error* error = git_error_last();
    return error && error->message ? QString::fromUtf8(error->message) : QString();
}

QString failed(const QString& step)
{
    const QString why = lastError();
    return why.isEmpty() ? step + QLatin1Char('.') : step + QStringLiteral(": ") + why;
}

// One call into libgit2 on `folder`: the user's configuration found, and only such files opened
// as a repository holds (GitFileRule).
struct Call {
    explicit Call(const QString& folder)
        : folder(QFileInfo(folder).canonicalFilePath())
        , guard([this](const QByteArray& path, const struct stat& info, bool reading) {
            return GitFileRule::refusal(this->folder, path, info, reading);
        })
    {
        // A reason said below is this call's, not one left from an earlier call on the thread.
        git_error_clear();
    }

    std::shared_lock<std::shared_mutex> held = ready();
    const QString folder;
    const GitFileGuard guard;
};

// The repository whose work tree holds `folder`; none for a bare one.
Repository open(const QString& folder, unsigned flags = 0)
{
    git_repository* repository = nullptr;
    if (git_repository_open_ext(&repository, QFile::encodeName(folder).constData(), flags, nullptr) != 0)
        return {};
    Repository owned(repository);
    return git_repository_is_bare(repository) ? Repository() : std::move(owned);
}

// The folder's own repository, or why it is not read; neither without a ".git".
struct Own {
    Repository repository;
    QString unreadable;
};

QString canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

QString canonical(const char* path)
{
    return canonical(QFile::decodeName(path));
}

// `path` is `folder` or lies in it.
bool within(const QString& folder, const QString& path)
{
    return !folder.isEmpty() && (path == folder || path.startsWith(folder + QLatin1Char('/')));
}

// Why the file at `path` may not be read as it is now; nothing when it may or is missing.
std::optional<QString> refusedAsItIs(const Call& call, const QString& path)
{
    struct stat info {};
    const QByteArray encoded = QFile::encodeName(path);
    if (::stat(encoded.constData(), &info) != 0)
        return std::nullopt;
    return GitFileRule::refusal(call.folder, encoded, info, true);
}

// A small file of the repository, opened under the call's guard; empty when missing or refused.
QByteArray readGuarded(const QString& path)
{
    const int handle = GitFileGuard::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC, 0);
    if (handle < 0)
        return {};
    QFile file;
    if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return {};
    }
    return file.readAll();
}

// As deep as libgit2 follows object stores that name further ones.
constexpr int kAlternatesDepth = 5;

// Why the object store `objects` borrows objects from outside the folder (its
// info/alternates, and theirs); nothing when every store it names lies inside.
std::optional<QString> borrowedFromOutside(const Call& call, const QString& objects, int depth = 0)
{
    const QString list = objects + QStringLiteral("/info/alternates");
    for (const QByteArray& line : readGuarded(list).split('\n')) {
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        const QString store = canonical(QDir(objects).absoluteFilePath(QFile::decodeName(line.trimmed())));
        // libgit2 passes over a store that is not there.
        if (store.isEmpty())
            continue;
        if (!within(call.folder, store))
            return QStringLiteral("„%1“ holt Objekte von außerhalb des Projektordners: „%2“.")
                .arg(GitFileRule::shown(call.folder, list), store);
        if (depth < kAlternatesDepth)
            if (auto why = borrowedFromOutside(call, store, depth + 1))
                return why;
    }
    return std::nullopt;
}

// Why an open repository is not the folder's own: its git folder and the one it shares with its
// worktrees must be the folder's ".git" (the sizes of a repository's files are known by that
// name), every object store it borrows from must lie in the folder, and its work tree must be
// the folder or one inside it. Judged by resolved paths.
std::optional<QString> foreign(const Call& call, git_repository* repository)
{
    for (const char* gitDir : {git_repository_path(repository), git_repository_commondir(repository)}) {
        const QString found = canonical(gitDir);
        if (!within(call.folder, found))
            return QStringLiteral("„.git“ verweist auf ein Repository außerhalb des Projektordners: „%1“.").arg(found);
        if (!within(call.folder + QStringLiteral("/.git"), found))
            return QStringLiteral("„.git“ verweist auf „%1“; gelesen wird nur ein Repository, das in „.git“ selbst liegt.")
                .arg(GitFileRule::shown(call.folder, found));
    }
    const QString workTree = canonical(git_repository_workdir(repository));
    if (!within(call.folder, workTree))
        return QStringLiteral("core.worktree zeigt aus dem Projektordner hinaus: „%1“.").arg(workTree);
    const QString common = canonical(git_repository_commondir(repository));
    if (auto why = borrowedFromOutside(call, common + QStringLiteral("/objects")))
        return why;
    // libgit2 reads the list of packed refs only when a ref is not a file of its own: measured
    // now, so a bloated one is refused whichever refs a read needs.
    return refusedAsItIs(call, common + QStringLiteral("/packed-refs"));
}

// Facts and changes come from the folder's own repository only, never from a repository above
// the folder or one that a ".git" file, core.worktree or a link points to elsewhere.
Own openOwn(const Call& call)
{
    const QString dotGit = call.folder + QStringLiteral("/.git");
    if (call.folder.isEmpty() || !QFileInfo::exists(dotGit))
        return {};
    if (const auto why = refusedAsItIs(call, dotGit))
        return {{}, *why};
    Repository repository = open(call.folder, GIT_REPOSITORY_OPEN_NO_SEARCH);
    if (const std::optional<QString> why = call.guard.refusal())
        return {{}, *why};
    if (!repository)
        return {{}, failed(QStringLiteral("Git kann „.git“ nicht als Repository mit Arbeitsordner öffnen"))};
    const std::optional<QString> why = foreign(call, repository.get());
    if (const std::optional<QString> refused = call.guard.refusal())
        return {{}, *refused};
    if (why)
        return {{}, *why};
    return {std::move(repository), {}};
}

Commit headCommit(git_repository* repository)
{
    git_oid id;
    git_commit* commit = nullptr;
    if (git_reference_name_to_id(&id, repository, "HEAD") != 0 || git_commit_lookup(&commit, repository, &id) != 0)
        return {};
    return Commit(commit);
}

// The branch HEAD names, also before its first commit; "HEAD" when detached.
QString branchOf(git_repository* repository)
{
    git_reference* head = nullptr;
    if (git_reference_lookup(&head, repository, "HEAD") != 0)
        return {};
    const Reference owned(head);
    if (git_reference_type(head) != GIT_REFERENCE_SYMBOLIC)
        return QStringLiteral("HEAD");
    const QString target = QString::fromUtf8(git_reference_symbolic_target(head));
    const QLatin1String branches("refs/heads/");
    return target.startsWith(branches) ? target.mid(branches.size()) : target;
}

int aheadOfUpstream(git_repository* repository)
{
    git_reference* head = nullptr;
    if (git_repository_head(&head, repository) != 0)
        return 0;
    const Reference local(head);
    git_reference* upstream = nullptr;
    if (git_branch_upstream(&upstream, head) != 0)
        return 0;
    const Reference remote(upstream);
    const git_oid* from = git_reference_target(head);
    const git_oid* to = git_reference_target(upstream);
    size_t ahead = 0;
    size_t behind = 0;
    if (!from || !to || git_graph_ahead_behind(&ahead, &behind, repository, from, to) != 0)
        return 0;
    return int(ahead);
}

// Staged, changed and untracked entries; untracked folders as one entry, ignored ones left out.
StatusList statusOf(git_repository* repository)
{
    git_status_options options;
    git_status_options_init(&options, GIT_STATUS_OPTIONS_VERSION);
    options.show = GIT_STATUS_SHOW_INDEX_AND_WORKDIR;
    options.flags = GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_RENAMES_HEAD_TO_INDEX;
    git_status_list* list = nullptr;
    if (git_status_list_new(&list, repository, &options) != 0)
        return {};
    return StatusList(list);
}

QChar stagedLetter(unsigned status)
{
    if (status & GIT_STATUS_INDEX_NEW)
        return QLatin1Char('A');
    if (status & GIT_STATUS_INDEX_MODIFIED)
        return QLatin1Char('M');
    if (status & GIT_STATUS_INDEX_DELETED)
        return QLatin1Char('D');
    if (status & GIT_STATUS_INDEX_RENAMED)
        return QLatin1Char('R');
    if (status & GIT_STATUS_INDEX_TYPECHANGE)
        return QLatin1Char('T');
    return QLatin1Char(' ');
}

QChar unstagedLetter(unsigned status)
{
    if (status & GIT_STATUS_WT_MODIFIED)
        return QLatin1Char('M');
    if (status & GIT_STATUS_WT_DELETED)
        return QLatin1Char('D');
    if (status & GIT_STATUS_WT_TYPECHANGE)
        return QLatin1Char('T');
    if (status & GIT_STATUS_WT_RENAMED)
        return QLatin1Char('R');
    return QLatin1Char(' ');
}

// One line of `git status --short`.
QString shortLine(const git_status_entry& entry)
{
    const git_diff_delta* delta = entry.head_to_index ? entry.head_to_index : entry.index_to_workdir;
    const QString path = delta ? QString::fromUtf8(delta->new_file.path) : QString();
    if (entry.status & GIT_STATUS_CONFLICTED)
        return QStringLiteral("UU ") + path;
    if (entry.status == GIT_STATUS_WT_NEW)
        return QStringLiteral("?? ") + path;
    QString line = QString(stagedLetter(entry.status)) + unstagedLetter(entry.status) + QLatin1Char(' ');
    if (entry.head_to_index && (entry.status & GIT_STATUS_INDEX_RENAMED))
        line += QString::fromUtf8(entry.head_to_index->old_file.path) + QStringLiteral(" -> ");
    return line + path;
}

// `git diff --stat`: the work tree against the index.
QString diffStat(git_repository* repository)
{
    git_diff* diff = nullptr;
    if (git_diff_index_to_workdir(&diff, repository, nullptr, nullptr) != 0)
        return {};
    const Diff ownedDiff(diff);
    git_diff_stats* stats = nullptr;
    if (git_diff_num_deltas(diff) == 0 || git_diff_get_stats(&stats, diff) != 0)
        return {};
    const DiffStats ownedStats(stats);
    git_buf buffer = GIT_BUF_INIT;
    QString text;
    if (git_diff_stats_to_buf(&buffer, stats, GIT_DIFF_STATS_FULL, 80) == 0)
        text = QString::fromUtf8(buffer.ptr, qsizetype(buffer.size));
    git_buf_dispose(&buffer);
    return text;
}

Config configOf(git_repository* repository)
{
    git_config* config = nullptr;
    const int result = repository ? git_repository_config_snapshot(&config, repository) : git_config_open_default(&config);
    return result == 0 ? Config(config) : Config();
}

QByteArray configValue(git_config* config, const char* key)
{
    git_buf buffer = GIT_BUF_INIT;
    QByteArray value;
    if (config && git_config_get_string_buf(&buffer, config, key) == 0)
        value = QByteArray(buffer.ptr, qsizetype(buffer.size));
    git_buf_dispose(&buffer);
    return value;
}

// As git takes a name or address: its environment variable, then the configuration, then
// (for the address) EMAIL. Nothing is guessed from the machine.
QByteArray identityPart(git_config* config, const QByteArray& variable, const char* key, const char* lastVariable)
{
    QByteArray value = qgetenv(variable.constData());
    if (value.trimmed().isEmpty())
        value = configValue(config, key);
    if (value.trimmed().isEmpty() && lastVariable)
        value = qgetenv(lastVariable);
    return value.trimmed();
}

// The signature of "AUTHOR" or "COMMITTER" for a commit made now, or why there is none.
struct Signed {
    Signature signature;
    QString problem;
};

Signed signatureOf(git_config* config, const QByteArray& role)
{
    const QByteArray name = identityPart(config, "GIT_" + role + "_NAME", "user.name", nullptr);
    const QByteArray email = identityPart(config, "GIT_" + role + "_EMAIL", "user.email", "EMAIL");
    if (name.isEmpty() || email.isEmpty())
        return {{}, Git::noIdentity};
    git_signature* signature = nullptr;
    if (git_signature_now(&signature, name.constData(), email.constData()) != 0)
        return {{}, failed(QStringLiteral("Die Git-Identität „%1 <%2>“ taugt nicht für einen Commit")
                               .arg(QString::fromUtf8(name), QString::fromUtf8(email)))};
    return {Signature(signature), {}};
}

std::optional<QString> identityProblem(git_repository* repository)
{
    const Config config = configOf(repository);
    for (const char* role : {"AUTHOR", "COMMITTER"})
        if (const Signed identity = signatureOf(config.get(), role); !identity.signature)
            return identity.problem;
    return std::nullopt;
}

// Every file that is not ignored, deletions included, into the index; the tree it makes.
std::optional<git_oid> stageEverything(git_repository* repository)
{
    git_index* index = nullptr;
    if (git_repository_index(&index, repository) != 0)
        return std::nullopt;
    const Index owned(index);
    git_oid tree;
    if (git_index_add_all(index, nullptr, GIT_INDEX_ADD_DEFAULT, nullptr, nullptr) != 0
        || git_index_update_all(index, nullptr, nullptr, nullptr) != 0 || git_index_write(index) != 0
        || git_index_write_tree(&tree, index) != 0)
        return std::nullopt;
    return tree;
}

std::optional<QString> commitStaged(git_repository* repository, const git_oid& treeId)
{
    const Config config = configOf(repository);
    const Signed author = signatureOf(config.get(), "AUTHOR");
    const Signed committer = signatureOf(config.get(), "COMMITTER");
    if (!author.signature || !committer.signature)
        return author.signature ? committer.problem : author.problem;
    const Commit parent = headCommit(repository);
    if (parent && git_oid_equal(git_commit_tree_id(parent.get()), &treeId))
        return std::nullopt;
    git_tree* tree = nullptr;
    if (git_tree_lookup(&tree, repository, &treeId) != 0)
        return failed(QStringLiteral("Der erste Commit ist fehlgeschlagen"));
    const Tree ownedTree(tree);
    const git_commit* parents[] = {parent.get()};
    git_oid commit;
    if (git_commit_create(&commit, repository, "HEAD", author.signature.get(), committer.signature.get(), nullptr,
                          kFirstMessage, tree, parent ? 1 : 0, parents)
        != 0)
        return failed(QStringLiteral("Der erste Commit ist fehlgeschlagen"));
    return std::nullopt;
}

// A repository in `folder` (a new one unless it has its own) with every file that is not ignored
// in a commit; nothing when it worked, else the German reason. A repository that is not the
// folder's own is left alone.
std::optional<QString> commitInto(const Call& call, const QString& folder)
{
    Own own = openOwn(call);
    if (!own.unreadable.isEmpty())
        return own.unreadable;
    git_repository* created = nullptr;
    if (!own.repository && git_repository_init(&created, QFile::encodeName(folder).constData(), false) != 0)
        return failed(QStringLiteral("Das git-Repository konnte nicht angelegt werden"));
    const Repository repository = own.repository ? std::move(own.repository) : Repository(created);
    const std::optional<git_oid> tree = stageEverything(repository.get());
    if (!tree)
        return failed(QStringLiteral("Die Dateien konnten nicht für den ersten Commit vorgemerkt werden"));
    return commitStaged(repository.get(), *tree);
}

// Branch, changes, last commit and what is not pushed, or why there is no commit.
GitFacts factsOf(git_repository* repository)
{
    GitFacts facts;
    facts.branch = branchOf(repository);
    if (const StatusList status = statusOf(repository))
        facts.changed = int(git_status_list_entrycount(status.get()));
    if (const Commit head = headCommit(repository)) {
        facts.lastCommitTime = QDateTime::fromSecsSinceEpoch(git_commit_time(head.get()));
        facts.lastCommitSubject = QString::fromUtf8(git_commit_summary(head.get()));
        facts.ahead = aheadOfUpstream(repository);
    } else {
        facts.whyNoCommit = identityProblem(repository).value_or(QString());
    }
    return facts;
}

// The short status, an empty line and the diff statistics.
QString changesOf(git_repository* repository)
{
    const StatusList status = statusOf(repository);
    if (!status)
        return {};
    // Like git: changes first, then what is not tracked, each in path order.
    QString changed;
    QString untracked;
    for (size_t i = 0, count = git_status_list_entrycount(status.get()); i < count; ++i) {
        const git_status_entry& entry = *git_status_byindex(status.get(), i);
        (entry.status == GIT_STATUS_WT_NEW ? untracked : changed) += shortLine(entry) + QLatin1Char('\n');
    }
    return (changed + untracked + QLatin1Char('\n') + diffStat(repository)).trimmed();
}

// Why the call could not read all it needed: a refused file or a repository not the folder's own.
std::optional<QString> unreadable(const Call& call, const Own& own)
{
    if (!own.unreadable.isEmpty())
        return own.unreadable;
    return call.guard.refusal();
}
}

std::optional<GitFacts> Git::facts(const QString& folder)
{
    const Call call(folder);
    const Own own = openOwn(call);
    GitFacts facts = own.repository ? factsOf(own.repository.get()) : GitFacts();
    if (const std::optional<QString> why = unreadable(call, own)) {
        GitFacts unread;
        unread.whyUnreadable = *why;
        return unread;
    }
    if (!own.repository)
        return std::nullopt;
    return facts;
}

QString Git::changes(const QString& folder)
{
    const Call call(folder);
    const Own own = openOwn(call);
    const QString text = own.repository ? changesOf(own.repository.get()) : QString();
    return unreadable(call, own) ? QString() : text;
}

std::optional<QStringList> Git::trackedFiles(const QString& folder)
{
    const Call call(folder);
    const Repository repository = open(folder);
    git_index* index = nullptr;
    if (!repository || git_repository_index(&index, repository.get()) != 0)
        return std::nullopt;
    const Index owned(index);
    const QDir workTree(QString::fromUtf8(git_repository_workdir(repository.get())));
    const QString below = workTree.relativeFilePath(QFileInfo(folder).canonicalFilePath());
    const QString prefix = below == QLatin1String(".") ? QString() : below + QLatin1Char('/');
    QStringList files;
    for (size_t i = 0, count = git_index_entrycount(index); i < count; ++i) {
        const QString path = QString::fromUtf8(git_index_get_byindex(index, i)->path);
        // A file with a merge conflict stands in the index once per side.
        if (path.startsWith(prefix) && (files.isEmpty() || files.last() != path.mid(prefix.size())))
            files << path.mid(prefix.size());
    }
    if (call.guard.refusal())
        return std::nullopt;
    return files;
}

bool Git::insideWorkTree(const QString& folder)
{
    const Call call(folder);
    return bool(open(folder));
}

std::optional<QString> Git::missingIdentity(const QString& folder)
{
    const Call call(folder);
    const Repository repository = folder.isEmpty() ? Repository() : open(folder);
    const std::optional<QString> problem = identityProblem(repository.get());
    return call.guard.refusal() ? call.guard.refusal() : problem;
}

std::optional<QString> Git::commitEverything(const QString& folder)
{
    const Call call(folder);
    const std::optional<QString> failure = commitInto(call, folder);
    return call.guard.refusal() ? call.guard.refusal() : failure;
}
