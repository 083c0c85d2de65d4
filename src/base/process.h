#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"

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

/// While one lives, SIGINT, SIGTERM and SIGHUP ask the program to end instead of ending it at once, so that
/// `WaitForAll` can stop its children: they would otherwise run on for nobody, and could write over the files of a
/// later run, which would take them for its own. Only one may live at a time.
class EndRequests {
public:
    EndRequests();
    EndRequests(const EndRequests&) = delete;
    EndRequests& operator=(const EndRequests&) = delete;
    ~EndRequests();

    /// Throws `Interrupted` once a signal has asked the program to end.
    static void Check();
};

class Interrupted : public Error {
public:
    explicit Interrupted(int signal);

    /// What a shell reports for a program that the signal ended.
    int ExitCode() const { return 128 + signal; }

    int signal;
};

/// The exit codes of the children, once all have ended. Throws `Interrupted` as soon as a signal has asked the program
/// to end; the children are then stopped as their objects go.
std::vector<int> WaitForAll(std::span<ChildProcess> children);

}  // namespace zarnms
