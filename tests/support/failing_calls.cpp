#include "support/failing_calls.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <limits>

namespace zarnms::test {
namespace {

struct Failure {
    std::atomic<int> error = 0;
    /// Calls that still succeed.
    std::atomic<int> spared = 0;
    /// Calls that fail after them.
    std::atomic<int> failing = 0;
    std::atomic<int> signal = 0;
    /// Calls before the one that raises `signal`.
    std::atomic<int> beforeSignal = 0;
};

std::array<Failure, static_cast<std::size_t>(SystemCall::Count)> failures;

Failure& Of(SystemCall call) {
    return failures[static_cast<std::size_t>(call)];
}

/// Whether this call is to fail; errno is set if so. Raises the signal that is to come with it first.
bool Fails(SystemCall call) {
    Failure& failure = Of(call);
    if (const int signal = failure.signal.load(); signal != 0 && failure.beforeSignal.fetch_sub(1) == 0)
        raise(signal);
    const int error = failure.error.load();
    if (error == 0 || failure.spared.fetch_sub(1) > 0 || failure.failing.fetch_sub(1) <= 0)
        return false;
    errno = error;
    return true;
}

template <typename Function>
Function* Next(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

FailingCall::FailingCall(SystemCall call, int error, int first, int times) : call(call) {
    Of(call).spared = first - 1;
    Of(call).failing = times < 0 ? std::numeric_limits<int>::max() : times;
    Of(call).error = error;
}

FailingCall::~FailingCall() {
    Of(call).error = 0;
}

SignalAtCall::SignalAtCall(SystemCall call, int signal, int nth) : call(call) {
    Of(call).beforeSignal = nth - 1;
    Of(call).signal = signal;
}

SignalAtCall::~SignalAtCall() {
    Of(call).signal = 0;
}

}  // namespace zarnms::test

using zarnms::test::Fails;
using zarnms::test::SystemCall;

extern "C" int flock(int descriptor, int operation) noexcept {
    static auto* const next = zarnms::test::Next<int(int, int)>("flock");
    return Fails(SystemCall::Lock) ? -1 : next(descriptor, operation);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static auto* const next = zarnms::test::Next<int(const char*, const char*)>("rename");
    return Fails(SystemCall::Rename) ? -1 : next(from, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) noexcept {
    static auto* const next = zarnms::test::Next<int(int, const char*, int, const char*, unsigned)>("renameat2");
    return (flags & RENAME_NOREPLACE) != 0 && Fails(SystemCall::RenameWithoutReplacing)
               ? -1
               : next(fromFolder, from, toFolder, to, flags);
}

extern "C" int unlink(const char* path) noexcept {
    static auto* const next = zarnms::test::Next<int(const char*)>("unlink");
    return Fails(SystemCall::Unlink) ? -1 : next(path);
}

extern "C" int remove(const char* path) noexcept {
    static auto* const next = zarnms::test::Next<int(const char*)>("remove");
    return Fails(SystemCall::Remove) ? -1 : next(path);
}

extern "C" int fsync(int descriptor) {
    static auto* const next = zarnms::test::Next<int(int)>("fsync");
    struct stat status {};
    const bool folder = fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode);
    return Fails(SystemCall::Sync) || (folder && Fails(SystemCall::SyncFolder)) ? -1 : next(descriptor);
}

extern "C" int fdatasync(int descriptor) {
    static auto* const next = zarnms::test::Next<int(int)>("fdatasync");
    return Fails(SystemCall::SyncData) ? -1 : next(descriptor);
}

// The address sanitizer's own start of a thread, where the sanitizer is linked into the program: a thread started past
// it is one that the sanitizer does not know, whose stack the leak check does not read, so that what only the thread
// holds, as the state of every std::thread, is reported lost when the program ends.
extern "C" int __interceptor_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)
    __attribute__((weak));

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) noexcept {
    using Start = int(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static Start* const next = __interceptor_pthread_create != nullptr ? __interceptor_pthread_create
                                                                       : zarnms::test::Next<Start>("pthread_create");
    // It tells of its failure by its result alone.
    return Fails(SystemCall::StartThread) ? errno : next(thread, attributes, start, argument);
}
