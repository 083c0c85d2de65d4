#pragma once

#include <sys/resource.h>

#include <csignal>

namespace zarnms::test {

/// While it lives, no file can be written beyond that many bytes, as with a limit that the user's shell sets
/// (`ulimit -f`): a write beyond it sends SIGXFSZ, which ends a program that does not ignore it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous);
        const rlimit limit{bytes, previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous); }

private:
    rlimit previous{};
};

/// While it lives, no file can be written beyond that many bytes, and a write beyond them fails as on a full disk:
/// this process and the programs it starts ignore SIGXFSZ.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) : previousHandler(std::signal(SIGXFSZ, SIG_IGN)), limit(bytes) {}
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    ~FullDisk() { std::signal(SIGXFSZ, previousHandler); }

private:
    void (*previousHandler)(int);
    FileSizeLimit limit;
};

}  // namespace zarnms::test
