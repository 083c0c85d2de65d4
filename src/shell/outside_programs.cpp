#include "shell/outside_programs.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "base/files.h"
#include "common/engine_client/spectrum_files.h"
#include "common/engine_client/structure_files.h"
#include "platform/messages.h"

namespace zarnms {
namespace {

constexpr const char* interpreterName = "vantrel";

/// Empty when the program is not installed.
QString FindProgram(const QString& name) {
    const QString beside = QStandardPaths::findExecutable(name, {FromPath(ExecutableFolder())});
    return beside.isEmpty() ? QStandardPaths::findExecutable(name) : beside;
}

/// The spectrum as a text file and, when it has one, its structure as a MOL file.
std::optional<QStringList> WriteForInterpreter(const QString& workFolder, const CLibraryList& libraries,
                                               const CSpectrum& spectrum) {
    const QString spectrumFile = workFolder + "vantrel.msp";
    const QString structureFile = workFolder + "vantrel.mol";
    QFile::remove(spectrumFile);
    QFile::remove(structureFile);
    if (!ExportSpectrum(libraries, spectrum, true, spectrumFile, ExportType::Text))
        return std::nullopt;
    return WriteSpectrumStructureFile(spectrum, structureFile) ? QStringList{spectrumFile, structureFile}
                                                               : QStringList{spectrumFile};
}

}  // namespace

bool SendToInterpreter(const QString& workFolder, const CLibraryList& libraries, const CSpectrum* spectrum) {
    const QString program = FindProgram(interpreterName);
    if (!program.isEmpty()) {
        const auto files = spectrum ? WriteForInterpreter(workFolder, libraries, *spectrum) : QStringList();
        if (!files)
            return false;
        auto* process = new QProcess(qApp);
        process->setObjectName(interpreterName);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(program, *files);
        if (process->waitForStarted())
            return true;
    }
    ShowError("cannot find Vantrel to execute, program is not properly installed.");
    return false;
}

void QuitInterpreter() {
    constexpr int patienceMs = 1000;
    for (QProcess* process : qApp->findChildren<QProcess*>(interpreterName)) {
        process->terminate();
        process->waitForFinished(patienceMs);
        delete process;
    }
}

bool RunUpDravo() {
    const QString program = FindProgram("dravo");
    if (!program.isEmpty() && QProcess::startDetached(program, {}))
        return true;
    ShowMessageById(Message::DravoMissing);
    return false;
}

}  // namespace zarnms
