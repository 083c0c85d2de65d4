#include "platform/process_signals.h"

#include <QSocketNotifier>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace zarnms {
namespace {

constexpr std::array crashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

std::atomic<bool> terminationRequested;
int wakeUp = -1;
void (*showCrash)(int) = nullptr;

void Handle(int signalNumber, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigaction(signalNumber, &action, nullptr);
}

void NoteTermination(int) {
    const int interruptedErrno = errno;
    terminationRequested = true;
    eventfd_write(wakeUp, 1);
    errno = interruptedErrno;
}

void CrashDumpFilter(int signalNumber) {
    constexpr int deepestFrame = 128;
    constexpr unsigned secondsToRead = 60;
    for (const int crash : crashSignals)
        Handle(crash, SIG_DFL, 0);

    if (const int file = open("CrashDump.dmp", O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
        file >= 0) {
        std::array<void*, deepestFrame> frames{};
        backtrace_symbols_fd(frames.data(), backtrace(frames.data(), deepestFrame), file);
        close(file);
    }
    // Telling the user may hang in a damaged process.
    alarm(secondsToRead);
    showCrash(signalNumber);
    raise(signalNumber);
}

}  // namespace

void CatchTerminationSignals(QObject& owner, std::function<void()> onRequest) {
    wakeUp = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    auto* notifier = new QSocketNotifier(wakeUp, QSocketNotifier::Read, &owner);
    QObject::connect(notifier, &QSocketNotifier::activated, [onRequest = std::move(onRequest)] {
        eventfd_t count = 0;
        eventfd_read(wakeUp, &count);
        onRequest();
    });
    for (const int signalNumber : {SIGTERM, SIGINT})
        Handle(signalNumber, NoteTermination, SA_RESTART);
}

bool IsTerminationRequested() {
    return terminationRequested;
}

void InstallCrashDumpFilter(void (*showError)(int signalNumber)) {
    showCrash = showError;
    // The first backtrace loads the unwinder, which a crashed process may no longer manage.
    void* frame = nullptr;
    backtrace(&frame, 1);

    // A stack of its own lets the handler run after a stack overflow.
    static std::array<char, 1 << 20> spareStack;
    const stack_t stack{.ss_sp = spareStack.data(), .ss_flags = 0, .ss_size = spareStack.size()};
    sigaltstack(&stack, nullptr);
    for (const int signalNumber : crashSignals)
        Handle(signalNumber, CrashDumpFilter, SA_ONSTACK);
}

}  // namespace zarnms
