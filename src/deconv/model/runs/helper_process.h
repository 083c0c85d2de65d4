#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <optional>

#include "base/process.h"

namespace zarnms {

/// Stands for the exit code of a run that was refused, or whose program did not start.
inline constexpr int runNotStarted = -1;

/// One call of a companion program.
struct HelperCommand {
    QString program;
    QStringList arguments;
    QString workingFolder;
    /// The program's output is added to this file. Where it cannot be opened, or none is named, the program writes to
    /// a log of its own in the temporary folder, "zarnms-NAME-XXXXXX.log" with the log's or the program's name: it may
    /// outlive this program, and the terminal that this one was started from may stop a job that writes to it.
    std::filesystem::path log;
    /// Where the program is asked to record its end, as the companion programs do; none when empty.
    std::filesystem::path endRecord;
};

/// Nothing when the program did not start; the log then says why, and so does `whyNot` when it is given. `usedLog`,
/// unless null, is given the file that takes the program's output: the command's log or the one of its own.
[[nodiscard]] std::optional<ChildProcess> StartHelperProcess(const HelperCommand& command, QString* whyNot = nullptr,
                                                             std::filesystem::path* usedLog = nullptr);

/// The exit code. Windows are repainted meanwhile, but take no input.
int WaitForHelper(ChildProcess& process);

/// Waits as `WaitForHelper` does until the program ends, or until `leave` says to wait no longer, which it is asked
/// between two repaints. Whether the program has ended.
bool AwaitHelper(ChildProcess& process, const std::function<bool()>& leave);

/// Starts the program and waits for it.
int RunHelper(const HelperCommand& command);

}  // namespace zarnms
