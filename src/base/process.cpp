#include "base/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "base/error.h"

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

}  // namespace

EndRequests::EndRequests() {
    endSignal = 0;
    for (std::size_t i = 0; i < endSignals.size(); ++i)
        previousHandlers[i] = std::signal(endSignals[i], AskToEnd);
}

EndRequests::~EndRequests() {
    for (std::size_t i = 0; i < endSignals.size(); ++i)
        std::signal(endSignals[i], previousHandlers[i]);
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

ChildProcess::ChildProcess(const std::filesystem::path& program, std::span<const std::string> arguments,
                           const std::filesystem::path& log, const std::filesystem::path& workingFolder) {
    std::vector<char*> words{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        words.push_back(const_cast<char*>(argument.c_str()));
    words.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!log.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         newFileMode);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    if (!workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    // A child that outlives this process must not keep its locks.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    const int error = posix_spawnp(&id, program.c_str(), &actions, nullptr, words.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw Error("Cannot start {}: {}", program.string(), std::strerror(error));
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : id(other.id), exitCode(std::exchange(other.exitCode, unknownExitCode)) {}

void ChildProcess::Reap(int waitOptions) {
    int status = 0;
    const pid_t ended = waitpid(id, &status, waitOptions);
    if (ended == id)
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : signalledExitBase + WTERMSIG(status);
    else if (ended < 0 && errno != EINTR)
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

}  // namespace zarnms
