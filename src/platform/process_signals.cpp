#include "platform/process_signals.h"

#include <QSocketNotifier>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <string_view>

#include "base/process.h"

namespace zarnms {
namespace {

constexpr std::array crashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

std::atomic<bool> terminationRequested;
int wakeUp = -1;
void (*showCrash)(int) = nullptr;
volatile std::sig_atomic_t crashSignal = 0;
std::atomic<bool> crashing = false;
static_assert(std::atomic<bool>::is_always_lock_free, "set in a signal handler");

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

void WriteAll(int file, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(file, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

/// "Error" and the signal's number in hexadecimal, as the message box says it, formatted without the heap: the crash
/// may have come in the middle of an allocation. Signals' numbers have at most two digits.
void TellCrash(int signalNumber) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::array<char, 16> text{'E', 'r', 'r', 'o', 'r', ' '};
    std::size_t size = 6;
    if (signalNumber >= 16)
        text[size++] = digits[static_cast<std::size_t>(signalNumber / 16 % 16)];
    text[size++] = digits[static_cast<std::size_t>(signalNumber % 16)];
    text[size++] = '\n';
    WriteAll(STDERR_FILENO, {text.data(), size});
}

/// Ends the process by the crash's own signal when telling the user takes too long.
void EndAsCrashed(int) {
    const int signalNumber = crashSignal;
    sigset_t crash;
    sigemptyset(&crash);
    sigaddset(&crash, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &crash, nullptr);
    raise(signalNumber);
    _exit(128 + signalNumber);
}

// Only what is safe in a signal handler comes before `showCrash`, so that the dump and the text on standard error are
// there whatever the crash interrupted.
void CrashDumpFilter(int signalNumber) {
    constexpr int deepestFrame = 128;
    constexpr unsigned secondsToRead = 60;
    crashing = true;
    for (const int crash : crashSignals)
        Handle(crash, SIG_DFL, 0);

    if (const int file = open("CrashDump.dmp", O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
        file >= 0) {
        std::array<void*, deepestFrame> frames{};
        backtrace_symbols_fd(frames.data(), backtrace(frames.data(), deepestFrame), file);
        close(file);
    }
    TellCrash(signalNumber);
    if (showCrash) {
        // Telling the user may hang in a damaged process.
        crashSignal = signalNumber;
        Handle(SIGALRM, EndAsCrashed, 0);
        alarm(secondsToRead);
        showCrash(signalNumber);
    }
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
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        // A shell that runs the program in the background without job control, as a script does, leaves SIGINT so.
        if (!IsIgnoredSignal(signalNumber))
            Handle(signalNumber, NoteTermination, SA_RESTART);
    }
}

bool IsCrashing() {
    return crashing;
}

bool IsTerminationRequested() {
    return terminationRequested;
}

void ForgetTerminationRequest() {
    terminationRequested = false;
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
