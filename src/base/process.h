#pragma once

#include <signal.h>
#include <sys/types.h>

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace zarnms {

/// Whether a child may run on once this process has ended, however it ended.
enum class ChildLifetime {
    /// Ended by SIGTERM when this process ends, even by SIGKILL, which leaves no time to stop it: a search that ran on
    /// for nobody could write over the files of a later run, which would take them for its own. The thread that
    /// starts it must live as long as it does, since the system sends the signal when that thread ends.
    EndsWithThisProcess,
    /// For a run that the user may leave to go on after closing the program, and that a later start of the program
    /// finds again by its `ProcessIdentity`. It has a process group of its own, so that what a terminal sends to the
    /// program's group, a Ctrl+C or a hang-up, does not end it. Its standard input is /dev/null: a job that is not
    /// the terminal's foreground one is stopped when it reads from the terminal.
    MayOutliveThisProcess,
};

/// Another program, started with a vector of arguments that no shell ever sees. It shares this process's environment,
/// with the `environment` given, and standard streams. One that still runs is stopped when this object goes.
class ChildProcess {
public:
    /// `arguments` are without the program's name. A program without a folder is looked for along PATH. With a `log`,
    /// the child's output and errors are added to that file. Without a `workingFolder` it has this process's.
    /// Throws `Error` when the program cannot be started.
    ChildProcess(const std::filesystem::path& program, std::span<const std::string> arguments,
                 const std::filesystem::path& log = {}, const std::filesystem::path& workingFolder = {},
                 ChildLifetime lifetime = ChildLifetime::EndsWithThisProcess,
                 std::span<const std::string> environment = {});
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ~ChildProcess() { Stop(); }

    /// The exit code; for a child that a signal ended, 128 plus the signal's number. May be called again.
    int Wait();

    /// As `Wait`, but nothing while the child runs.
    std::optional<int> TryWait();

    /// The signal that ended the child, once `Wait` or `TryWait` has seen it end by one.
    std::optional<int> EndingSignal() const { return endingSignal; }

    /// Lets the child run on after this object has gone. Its exit code can no longer be had. Only for a child that
    /// may outlive this process.
    void Detach();

    pid_t Id() const { return id; }

    /// Ends the child unless it has ended, and waits until it is gone.
    void Stop();

private:
    void Reap(int waitOptions);

    pid_t id = 0;
    std::optional<int> exitCode;
    std::optional<int> endingSignal;
};

/// Why `ChildProcess` could not start the program, in the words its start would fail with: it is not found, is a
/// folder or may not be executed. Nothing where it can be started. Asked before work that a failed start would cost.
std::optional<std::string> WhyProgramCannotStart(const std::filesystem::path& program);

/// Names the process with that id for as long as it has not been reaped, which the id alone does not: the system gives
/// it to another process later. Empty when there is no such process.
std::string ProcessIdentity(pid_t id);

/// Whether the process named by a `ProcessIdentity` taken earlier, perhaps by another process, has not ended. A child
/// of this process runs until this process has seen its end, so that nobody takes it for gone before its exit code is
/// had. False for an empty or unreadable identity.
bool IsRunning(std::string_view identity);

/// Whether the process named by a `ProcessIdentity` no longer executes: it has ended, also when its parent, this
/// process among others, has yet to see its end. True for an empty or unreadable identity.
bool HasStoppedExecuting(std::string_view identity);

/// Whether the process was started to ignore the signal: `nohup` leaves SIGHUP so, and a shell SIGINT for a program
/// that it runs in the background, so that the user's terminal cannot end it. A program goes on ignoring it.
bool IsIgnoredSignal(int signal);

/// While one lives, SIGINT, SIGTERM and SIGHUP ask the program to end instead of ending it at once, so that
/// `WaitForAll` can stop its children: they would otherwise run on for nobody, and could write over the files of a
/// later run, which would take them for its own. A signal that the program was started to ignore, as under `nohup`,
/// stays ignored. Only one may live at a time.
class EndRequests {
public:
    EndRequests();
    EndRequests(const EndRequests&) = delete;
    EndRequests& operator=(const EndRequests&) = delete;
    ~EndRequests();

    /// Throws `Interrupted` once a signal has asked the program to end.
    static void Check();
};

/// While one lives, SIGINT, SIGTERM and SIGHUP wait: one that comes acts once this goes, as it would have then, so that
/// files that are replaced one by one are all old or all new whenever such a signal ends the program. Under an
/// `EndRequests` it asks the program to end as that one would have. A signal that the program was started to ignore
/// stays ignored. Only one may live at a time.
class HeldEndSignals {
public:
    HeldEndSignals();
    HeldEndSignals(const HeldEndSignals&) = delete;
    HeldEndSignals& operator=(const HeldEndSignals&) = delete;
    ~HeldEndSignals();

private:
    std::array<struct sigaction, 3> previous{};
};

class Interrupted : public Error {
public:
    explicit Interrupted(int signal);

    /// What a shell reports for a program that the signal ended.
    int ExitCode() const { return 128 + signal; }

    int signal;
};

/// For a console program that can stop cleanly between its steps: from now on the first SIGINT, SIGTERM or SIGHUP only
/// asks it to stop, which `IsAskedToStop` then tells, and a second one ends it at once with `exitFailure`, after
/// "PROGRAM: interrupted" on standard error. A signal that the program was started to ignore, as SIGHUP under `nohup`
/// or SIGINT in a shell's background job, stays ignored. `program` must live as long as the process.
void StopCleanlyAtFirstSignal(const char* program);
bool IsAskedToStop();

/// The exit codes of the children, once all have ended. Throws `Interrupted` as soon as a signal has asked the program
/// to end; the children are then stopped as their objects go.
std::vector<int> WaitForAll(std::span<ChildProcess> children);

}  // namespace zarnms
