#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <sys/stat.h>

// libgit2 opens a repository's files with a plain open(): a named pipe there holds the call for
// good, and a link may lead it to any device. While a guard lives on a thread, every file opened
// on that thread is first looked at without being opened, and again once it is open; a file its
// rule refuses stays closed and the open fails. Other threads open as before.
class GitFileGuard {
public:
    // Why the file at `path`, as `info` describes it, may not be opened (to be read when
    // `reading`); nothing lets it open.
    using Rule = std::function<std::optional<QString>(const QByteArray& path, const struct stat& info, bool reading)>;

    explicit GitFileGuard(Rule rule);
    ~GitFileGuard();
    GitFileGuard(const GitFileGuard&) = delete;
    GitFileGuard& operator=(const GitFileGuard&) = delete;

    // The first file refused on this thread while the guard lived, and why.
    const std::optional<QString>& refusal() const { return first; }

    // The process's open() while a guard lives on the calling thread.
    static int open(const char* path, int flags, mode_t mode);

private:
    bool refuses(const char* path, const struct stat& info, bool reading);

    Rule rule;
    std::optional<QString> first;
    GitFileGuard* outer;
};
