#pragma once

#include <QProcess>

#include "platform/strings.h"
#include "support/locations.h"
#include "support/temp_folder.h"

namespace zarnms::test {

/// Starts the real program on a work folder, without a display unless one or a platform is named. On the minimal
/// platform boxes and dialogs wait for an answer, as on a display that nobody looks at.
inline void StartProgram(QProcess& process, const TempFolder& work, const QStringList& arguments,
                         const QString& display = {}, const QString& platform = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ZARNMS_WORKING_DIR", FromPath(work.Path()));
    environment.insert("XDG_CONFIG_HOME", FromPath(work.Path()));
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(name);
    if (!display.isEmpty())
        environment.insert("DISPLAY", display);
    if (!platform.isEmpty())
        environment.insert("QT_QPA_PLATFORM", platform);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(FromPath(work.Path()));
    process.start(FromPath(ProgramFolder() / "zarnms"), arguments);
}

/// Asks for the spectra to replace the Spec List, as an instrument's program would. Returns their file.
inline std::filesystem::path LeaveRequest(const TempFolder& work, std::string_view spectra) {
    std::filesystem::path file = work.Write("it's a \"run\".msp", spectra);
    work.Write("AUTOIMP.MSD", work.Write("request.txt", file.string() + " OVERWRITE\n0 0\n").string());
    return file;
}

}  // namespace zarnms::test
