#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace zarnms {

/// Another program, started with a vector of arguments that no shell ever sees. It shares this process's environment
/// and standard streams. One that still runs is stopped when this object goes.
class ChildProcess {
public:
    /// `arguments` are without the program's name. A program without a folder is looked for along PATH. With a `log`,
    /// the child's output and errors are added to that file. Without a `workingFolder` it has this process's.
    /// Throws `Error` when the program cannot be started.
    ChildProcess(const std::filesystem::path& program, std::span<const std::string> arguments,
                 const std::filesystem::path& log = {}, const std::filesystem::path& workingFolder = {});
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ~ChildProcess() { Stop(); }

    /// The exit code; for a child that a signal ended, 128 plus the signal's number. May be called again.
    int Wait();

    /// As `Wait`, but nothing while the child runs.
    std::optional<int> TryWait();

    /// Lets the child run on after this object has gone. Its exit code can no longer be had.
    void Detach();

    /// Ends the child unless it has ended, and waits until it is gone.
    void Stop();

private:
    void Reap(int waitOptions);

    pid_t id = 0;
    std::optional<int> exitCode;
};

}  // namespace zarnms
