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
                           const std::filesystem::path& log) {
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
    const int error = posix_spawnp(&id, program.c_str(), &actions, nullptr, words.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw Error("Cannot start {}: {}", program.string(), std::strerror(error));
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : id(other.id), exitCode(std::exchange(other.exitCode, unknownExitCode)) {}

int ChildProcess::Wait() {
    while (!exitCode) {
        int status = 0;
        if (waitpid(id, &status, 0) == id)
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : signalledExitBase + WTERMSIG(status);
        else if (errno != EINTR)
            exitCode = unknownExitCode;
    }
    return *exitCode;
}

void ChildProcess::Stop() {
    if (!exitCode)
        kill(id, SIGKILL);
    Wait();
}

}  // namespace zarnms
