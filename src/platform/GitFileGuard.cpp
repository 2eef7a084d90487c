#include "GitFileGuard.h"

#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <unistd.h>

namespace {
thread_local GitFileGuard* active = nullptr;

// The file behind `path` as an open with `flags` would find it, found without opening it.
bool lookAt(const char* path, int flags, struct stat& info)
{
    const int probe = ::openat(AT_FDCWD, path, O_PATH | O_CLOEXEC | (flags & (O_NOFOLLOW | O_DIRECTORY)));
    if (probe < 0)
        return false;
    const bool seen = ::fstat(probe, &info) == 0;
    ::close(probe);
    return seen;
}

int refused()
{
    errno = EACCES;
    return -1;
}
}

// libgit2 calls open() through the dynamic linker, which finds this definition in the program
// before the C library's. Without a guard on the thread it is the C library's open.
extern "C" __attribute__((visibility("default"))) int nubrikGuardedOpen(const char* path, int flags, ...)
    __asm__("open");

extern "C" int nubrikGuardedOpen(const char* path, int flags, ...)
{
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list rest;
        va_start(rest, flags);
        mode = mode_t(va_arg(rest, int));
        va_end(rest);
    }
    if (!active)
        return ::openat(AT_FDCWD, path, flags, mode);
    return GitFileGuard::open(path, flags, mode);
}

GitFileGuard::GitFileGuard(Rule rule)
    : rule(std::move(rule))
    , outer(active)
{
    active = this;
}

GitFileGuard::~GitFileGuard()
{
    active = outer;
}

int GitFileGuard::open(const char* path, int flags, mode_t mode)
{
    GitFileGuard* guard = active;
    const bool reading = (flags & O_ACCMODE) != O_WRONLY;
    struct stat info {};
    if (lookAt(path, flags, info) && guard->refuses(path, info, reading))
        return refused();
    // Not blocking, in case the file was swapped for a pipe since it was looked at.
    const int file = ::openat(AT_FDCWD, path, flags | O_NONBLOCK, mode);
    if (file < 0)
        return file;
    if (::fstat(file, &info) == 0 && guard->refuses(path, info, reading)) {
        ::close(file);
        return refused();
    }
    if (!(flags & O_NONBLOCK))
        ::fcntl(file, F_SETFL, ::fcntl(file, F_GETFL) & ~O_NONBLOCK);
    return file;
}

bool GitFileGuard::refuses(const char* path, const struct stat& info, bool reading)
{
    // The rule's own work opens nothing through this guard.
    active = nullptr;
    std::optional<QString> why = rule(QByteArray(path), info, reading);
    active = this;
    if (why && !first)
        first = std::move(why);
    return why.has_value();
}
