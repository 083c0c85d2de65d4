#include "shell/outside_programs.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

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

bool IsInterpreterInstalled() {
    return !FindProgram(interpreterName).isEmpty();
}

bool SendToInterpreter(const QString& workFolder, const CLibraryList& libraries, const CSpectrum* spectrum) {
    const QString program = FindProgram(interpreterName);
    if (program.isEmpty()) {
        ShowError("cannot find Vantrel to execute, program is not properly installed.");
        return false;
    }
    const auto files = spectrum ? WriteForInterpreter(workFolder, libraries, *spectrum) : QStringList();
    if (!files)
        return false;
    // The program is found: what stops it is then the system's to tell, such as a file that is not a program.
    auto process = std::make_unique<QProcess>();
    process->setObjectName(interpreterName);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(program, *files);
    if (!process->waitForStarted()) {
        ShowError(QString("cannot start %1: %2.").arg(program, process->errorString()));
        return false;
    }
    // It is kept until it ends, or until it is asked to end with the program.
    QProcess* started = process.release();
    started->setParent(qApp);
    QObject::connect(started, &QProcess::finished, started, &QObject::deleteLater);
    return true;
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
