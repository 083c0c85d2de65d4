#include "deconv/model/runs/helper_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>

#include <vector>

#include "base/error.h"
#include "formats/run_end.h"
#include "platform/progress.h"
#include "platform/strings.h"

namespace zarnms {

namespace {

/// A file of the temporary folder that the caller may keep, or an empty path when none can be made.
std::filesystem::path OwnLog(const HelperCommand& command) {
    const QString name = command.log.empty() ? QFileInfo(command.program).fileName() : FromPath(command.log.stem());
    QTemporaryFile own(QDir::temp().filePath(Sprintf("zarnms-%s-XXXXXX.log", name)));
    own.setAutoRemove(false);
    return own.open() ? ToPath(own.fileName()) : std::filesystem::path();
}

}  // namespace

std::optional<ChildProcess> StartHelperProcess(const HelperCommand& command, QString* whyNot,
                                               std::filesystem::path* usedLog) {
    std::vector<std::string> arguments;
    for (const QString& argument : command.arguments)
        arguments.push_back(ToPath(argument));

    // A program that may outlive this one has a process group of its own, which is no foreground job of the
    // terminal: with the terminal's `tostop` set, the system would stop it at its first line written there.
    QFile log(command.log);
    if (command.log.empty() || !log.open(QIODevice::Append)) {
        log.setFileName(FromPath(OwnLog(command)));
        static_cast<void>(log.open(QIODevice::Append));
    }
    const bool logged = log.isOpen();
    const std::filesystem::path output = logged ? ToPath(log.fileName()) : std::filesystem::path("/dev/null");
    if (usedLog)
        *usedLog = logged ? output : std::filesystem::path();
    try {
        // The user may close the program while a run goes on in the background, and a later start finds it again.
        std::vector<std::string> environment;
        if (!command.endRecord.empty())
            environment.push_back(std::string(formats::endRecordVariable) + '=' + command.endRecord.native());
        return ChildProcess(ToPath(command.program), arguments, output, ToPath(command.workingFolder),
                            ChildLifetime::MayOutliveThisProcess, environment);
    } catch (const Error& error) {
        if (logged)
            log.write(QByteArray(error.what()) + '\n');
        if (whyNot)
            *whyNot = QString::fromUtf8(error.what());
        return std::nullopt;
    }
}

bool AwaitHelper(ChildProcess& process, const std::function<bool()>& leave) {
    constexpr unsigned long pauseMilliseconds = 10;
    while (!process.TryWait()) {
        if (leave && leave())
            return false;
        RepaintWindows();
        QThread::msleep(pauseMilliseconds);
    }
    return true;
}

int WaitForHelper(ChildProcess& process) {
    static_cast<void>(AwaitHelper(process, {}));  // nothing asks it to leave
    return process.Wait();
}

int RunHelper(const HelperCommand& command) {
    auto process = StartHelperProcess(command);
    return process ? WaitForHelper(*process) : runNotStarted;
}

}  // namespace zarnms
