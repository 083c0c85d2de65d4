#include "base/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>
#include <vector>

#include "base/error.h"

namespace zarnms {
namespace {

constexpr int signalledExitBase = 128;
constexpr int unknownExitCode = -1;
constexpr mode_t newFileMode = 0666;

}  // namespace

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
