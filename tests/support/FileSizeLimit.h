#pragma once
#include <csignal>
#include <sys/resource.h>

// While it lives, no file this process writes grows beyond a number of bytes: a write past it
// fails (EFBIG), as one on a full disk does, on every thread (the serial writer's too).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before{};
    void (*signalBefore)(int) = nullptr;
};
