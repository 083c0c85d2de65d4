#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace zarnms {

/// Another program, started with a vector of arguments that no shell ever sees. It shares this process's environment,
/// working folder and standard streams. One that still runs is stopped when this object goes.
class ChildProcess {
public:
    /// `arguments` are without the program's name. A program without a folder is looked for along PATH. With a `log`,
    /// the child's output and errors are added to that file. Throws `Error` when the program cannot be started.
    ChildProcess(const std::filesystem::path& program, std::span<const std::string> arguments,
                 const std::filesystem::path& log = {});
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ~ChildProcess() { Stop(); }

    /// The exit code; for a child that a signal ended, 128 plus the signal's number. May be called again.
    int Wait();

    /// Ends the child unless it has ended, and waits until it is gone.
    void Stop();

private:
    pid_t id = 0;
    std::optional<int> exitCode;
};

}  // namespace zarnms
