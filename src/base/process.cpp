#include "base/process.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/exit_code.h"
#include "base/files.h"
#include "base/numbers.h"
#include "base/text.h"

namespace zarnms {
namespace {

constexpr int signalledExitBase = 128;
constexpr int unknownExitCode = -1;
constexpr mode_t newFileMode = 0666;

constexpr std::array endSignals{SIGINT, SIGTERM, SIGHUP};
std::array<void (*)(int), endSignals.size()> previousHandlers{};
/// The signal that asked the program to end, or 0.
volatile std::sig_atomic_t endSignal = 0;

extern "C" void AskToEnd(int signal) {
    endSignal = signal;
}

volatile std::sig_atomic_t askedToStop = 0;
const char* stoppingProgram = "";

extern "C" void StopOrEnd(int) {
    if (askedToStop == 0) {
        askedToStop = 1;
        return;
    }
    // Only calls that a signal handler may make.
    constexpr std::string_view ending = ": interrupted\n";
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, "\n", 1);
    written = write(STDERR_FILENO, stoppingProgram, std::strlen(stoppingProgram));
    written = write(STDERR_FILENO, ending.data(), ending.size());
    _exit(exitFailure);
}

/// The exit code of a child that could not become the program.
constexpr int cannotStartCode = 127;

/// As a shell finds it. The child cannot look: it may not allocate.
std::filesystem::path FindProgram(const std::filesystem::path& program) {
    if (program.native().find('/') != std::string::npos)
        return program;
    const char* const setting = std::getenv("PATH");
    for (const std::string_view folder : Split(setting != nullptr ? setting : "/usr/local/bin:/usr/bin:/bin", ':')) {
        std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : folder) / program;
        struct stat status {};
        if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    throw Error("Cannot start {}: {}", program.string(), std::strerror(ENOENT));
}

/// In a child, as an exec does for the handlers that it replaces: those of this process mean nothing there.
void ResetSignalHandlers() {
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction action {};
        if (signal == SIGKILL || signal == SIGSTOP || sigaction(signal, nullptr, &action) != 0 ||
            action.sa_handler == SIG_IGN || action.sa_handler == SIG_DFL)
            continue;
        action = {};
        action.sa_handler = SIG_DFL;
        sigaction(signal, &action, nullptr);
    }
}

/// What a child needs to become the program, made ready before it exists.
struct Start {
    const char* program;
    char* const* words;
    /// Null for none.
    const char* log;
    const char* workingFolder;
    char* const* environment;
    pid_t parent;
    bool endsWithParent;
    sigset_t signalMask;
    /// Tells the child's failure to start, with its errno; it closes at the exec.
    std::array<int, 2> failure{};
};

[[noreturn]] void FailToStart(const Start& start) {
    const int code = errno;
    static_cast<void>(write(start.failure[1], &code, sizeof code));
    _exit(cannotStartCode);
}

/// In the child, which shares the parent's memory until it execs: only system calls, since another thread may hold a
/// lock, and nothing written but the child's own frame.
[[noreturn]] void BecomeProgram(const Start& start) {
    if (start.endsWithParent) {
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0)
            FailToStart(start);
        // The parent may have ended before the child asked to follow it.
        if (getppid() != start.parent)
            _exit(signalledExitBase + SIGTERM);
    } else if (setpgid(0, 0) != 0) {
        // One that may outlive this process is no part of its job: the Ctrl+C or the hang-up of the terminal that
        // started this process, which reach all of its process group, would otherwise end the run with it.
        FailToStart(start);
    } else {
        // A job that is not the terminal's foreground one is stopped when it reads from the terminal.
        const int input = open("/dev/null", O_RDONLY);
        if (input < 0 || dup2(input, STDIN_FILENO) < 0)
            FailToStart(start);
        if (input > STDERR_FILENO)
            close(input);
    }
    ResetSignalHandlers();
    pthread_sigmask(SIG_SETMASK, &start.signalMask, nullptr);
    if (start.log != nullptr) {
        const int output = open(start.log, O_WRONLY | O_CREAT | O_APPEND, newFileMode);
        if (output < 0 || dup2(output, STDOUT_FILENO) < 0 || dup2(STDOUT_FILENO, STDERR_FILENO) < 0)
            FailToStart(start);
        if (output > STDERR_FILENO)
            close(output);
    }
    if (start.workingFolder != nullptr && chdir(start.workingFolder) != 0)
        FailToStart(start);
    // A child that outlives this process must not keep its locks.
    if (close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
        FailToStart(start);
    execve(start.program, start.words, start.environment);
    FailToStart(start);
}

/// Fields of /proc/ID/stat, counted from the first after the process's name.
constexpr std::size_t stateField = 0;
constexpr std::size_t parentField = 1;
constexpr std::size_t startTimeField = 19;

}  // namespace

EndRequests::EndRequests() {
    endSignal = 0;
    for (std::size_t i = 0; i < endSignals.size(); ++i)
        previousHandlers[i] = IsIgnoredSignal(endSignals[i]) ? SIG_IGN : std::signal(endSignals[i], AskToEnd);
}

EndRequests::~EndRequests() {
    for (std::size_t i = 0; i < endSignals.size(); ++i)
        std::signal(endSignals[i], previousHandlers[i]);
}

namespace {

volatile std::sig_atomic_t heldSignal = 0;

extern "C" void HoldSignal(int signal) {
    heldSignal = signal;
}

}  // namespace

HeldEndSignals::HeldEndSignals() {
    static_assert(std::tuple_size_v<decltype(previous)> == endSignals.size());
    heldSignal = 0;
    struct sigaction holding {};
    holding.sa_handler = HoldSignal;
    sigfillset(&holding.sa_mask);
    holding.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < endSignals.size(); ++i) {
        sigaction(endSignals[i], nullptr, &previous[i]);
        if (previous[i].sa_handler != SIG_IGN)
            sigaction(endSignals[i], &holding, nullptr);
    }
}

HeldEndSignals::~HeldEndSignals() {
    for (std::size_t i = 0; i < endSignals.size(); ++i)
        sigaction(endSignals[i], &previous[i], nullptr);
    if (const int signal = heldSignal; signal != 0)
        raise(signal);
}

void EndRequests::Check() {
    if (endSignal != 0)
        throw Interrupted(endSignal);
}

Interrupted::Interrupted(int signal) : Error("ended by signal {} ({})", signal, strsignal(signal)), signal(signal) {}

std::vector<int> WaitForAll(std::span<ChildProcess> children) {
    // A signal does not end the wait for a child, so they are looked at in turns.
    constexpr std::chrono::milliseconds turn{20};
    std::vector<std::optional<int>> codes(children.size());
    for (bool running = true; running;) {
        EndRequests::Check();
        running = false;
        for (std::size_t i = 0; i < children.size(); ++i) {
            codes[i] = children[i].TryWait();
            running = running || !codes[i];
        }
        if (running)
            std::this_thread::sleep_for(turn);
    }
    std::vector<int> ended;
    for (const std::optional<int>& code : codes)
        ended.push_back(*code);
    return ended;
}

std::optional<std::string> WhyProgramCannotStart(const std::filesystem::path& program) try {
    const std::filesystem::path found = FindProgram(program);
    if (std::error_code error; std::filesystem::is_directory(found, error))
        return fmt::format("Cannot start {}: {}", program.string(), std::strerror(EISDIR));
    if (access(found.c_str(), X_OK) != 0)
        return fmt::format("Cannot start {}: {}", program.string(), std::strerror(errno));
    return std::nullopt;
} catch (const Error& error) {
    return error.what();
}

ChildProcess::ChildProcess(const std::filesystem::path& program, std::span<const std::string> arguments,
                           const std::filesystem::path& log, const std::filesystem::path& workingFolder,
                           ChildLifetime lifetime, std::span<const std::string> environment) {
    const std::filesystem::path found = FindProgram(program);
    std::vector<char*> words{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        words.push_back(const_cast<char*>(argument.c_str()));
    words.push_back(nullptr);
    // A variable given replaces this process's of that name.
    std::vector<char*> variables;
    for (char* const* variable = environ; *variable; ++variable) {
        const std::string_view name = std::string_view(*variable).substr(0, std::string_view(*variable).find('='));
        if (std::ranges::none_of(environment, [&](const std::string& given) {
                return given.starts_with(name) && given.size() > name.size() && given[name.size()] == '=';
            }))
            variables.push_back(*variable);
    }
    for (const std::string& variable : environment)
        variables.push_back(const_cast<char*>(variable.c_str()));
    variables.push_back(nullptr);

    Start start{.program = found.c_str(),
                .words = words.data(),
                .log = log.empty() ? nullptr : log.c_str(),
                .workingFolder = workingFolder.empty() ? nullptr : workingFolder.c_str(),
                .environment = variables.data(),
                .parent = getpid(),
                .endsWithParent = lifetime == ChildLifetime::EndsWithThisProcess};
    if (pipe2(start.failure.data(), O_CLOEXEC) != 0)
        throw Error("Cannot start {}: {}", program.string(), std::strerror(errno));
    // Until the child has put back the default handlers, a signal must not run one of this process's in it.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &start.signalMask);
    // This thread waits until the child has become the program or failed; the child copies no page of this process.
    id = vfork();
    if (id == 0)
        BecomeProgram(start);
    const int startError = errno;
    pthread_sigmask(SIG_SETMASK, &start.signalMask, nullptr);
    close(start.failure[1]);
    int childError = 0;
    ssize_t got = -1;
    while (id > 0 && (got = read(start.failure[0], &childError, sizeof childError)) < 0 && errno == EINTR) {
    }
    close(start.failure[0]);
    if (id < 0)
        throw Error("Cannot start {}: {}", program.string(), std::strerror(startError));
    if (got == static_cast<ssize_t>(sizeof childError)) {
        Wait();
        throw Error("Cannot start {}: {}", program.string(), std::strerror(childError));
    }
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : id(other.id), exitCode(std::exchange(other.exitCode, unknownExitCode)), endingSignal(other.endingSignal) {}

void ChildProcess::Reap(int waitOptions) {
    int status = 0;
    const pid_t ended = waitpid(id, &status, waitOptions);
    if (ended == id) {
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : signalledExitBase + WTERMSIG(status);
        if (WIFSIGNALED(status))
            endingSignal = WTERMSIG(status);
    } else if (ended < 0 && errno != EINTR)
        exitCode = unknownExitCode;
}

int ChildProcess::Wait() {
    while (!exitCode)
        Reap(0);
    return *exitCode;
}

std::optional<int> ChildProcess::TryWait() {
    if (!exitCode)
        Reap(WNOHANG);
    return exitCode;
}

void ChildProcess::Detach() {
    exitCode = exitCode.value_or(unknownExitCode);
}

void ChildProcess::Stop() {
    if (!exitCode)
        kill(id, SIGKILL);
    Wait();
}

namespace {

/// The fields of /proc/ID/stat after the process's name, which is in parentheses and may hold blanks and parentheses
/// of its own; nothing when there is no such process.
std::vector<std::string> StatusFields(pid_t id) {
    const std::string stat = TryReadFile(fmt::format("/proc/{}/stat", id)).value_or("");
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == stat.npos)
        return {};
    std::vector<std::string> fields;
    for (const std::string_view field : Split(Trim(std::string_view(stat).substr(nameEnd + 1)), ' '))
        fields.emplace_back(field);
    return fields;
}

std::string IdentityOf(pid_t id, const std::vector<std::string>& fields) {
    // Ids and start times begin again with each boot.
    static const std::string boot{Trim(TryReadFile("/proc/sys/kernel/random/boot_id").value_or(""))};
    return fields.size() > startTimeField ? fmt::format("{} {} {}", id, fields[startTimeField], boot) : std::string{};
}

}  // namespace

std::string ProcessIdentity(pid_t id) {
    return IdentityOf(id, StatusFields(id));
}

bool IsIgnoredSignal(int signal) {
    struct sigaction action {};
    return sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

bool IsRunning(std::string_view identity) {
    const auto id = ParseNumber<pid_t>(identity.substr(0, identity.find(' ')));
    if (!id || *id <= 0)
        return false;
    const std::vector<std::string> fields = StatusFields(*id);
    if (IdentityOf(*id, fields) != identity)
        return false;
    // An ended process that waits for its parent, which may never come, as when the first process of a container
    // reaps no orphans. For this process, its own child runs until it has been seen to end.
    return fields[stateField] != "Z" || ParseNumber<pid_t>(fields[parentField]) == getpid();
}

bool HasStoppedExecuting(std::string_view identity) {
    const auto id = ParseNumber<pid_t>(identity.substr(0, identity.find(' ')));
    if (!id || *id <= 0)
        return true;
    const std::vector<std::string> fields = StatusFields(*id);
    return IdentityOf(*id, fields) != identity || fields[stateField] == "Z";
}

void StopCleanlyAtFirstSignal(const char* program) {
    stoppingProgram = program;
    for (const int signal : endSignals) {
        if (!IsIgnoredSignal(signal))
            std::signal(signal, StopOrEnd);
    }
}

bool IsAskedToStop() {
    return askedToStop != 0;
}

}  // namespace zarnms
