#include "deconv/model/runs/helper_process.h"

#include <QFile>
#include <QThread>

#include <vector>

#include "base/error.h"
#include "platform/progress.h"
#include "platform/strings.h"

namespace zarnms {

std::optional<ChildProcess> StartHelperProcess(const HelperCommand& command, QString* whyNot) {
    std::vector<std::string> arguments;
    for (const QString& argument : command.arguments)
        arguments.push_back(ToPath(argument));

    QFile log(command.log);
    const bool logged = !command.log.empty() && log.open(QIODevice::Append);
    try {
        // The user may close the program while a run goes on in the background, and a later start finds it again.
        return ChildProcess(ToPath(command.program), arguments, logged ? command.log : "",
                            ToPath(command.workingFolder), ChildLifetime::MayOutliveThisProcess);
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
