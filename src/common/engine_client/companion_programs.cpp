#include "common/engine_client/companion_programs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zarnms {

namespace {

bool Holds(const QString& folder, const char* file) {
    return QFileInfo(folder + file).isFile();
}

/// Leaves the content of an existing file alone: another run may be reading it.
bool CanWrite(const QString& path) {
    return QDir().mkpath(QFileInfo(path).path()) && QFile(path).open(QIODevice::Append);
}

}  // namespace

CompanionPrograms CompanionPrograms::Find(const QString& programFolder, const QString& workFolder) {
    CompanionPrograms found;
    found.runnerFolder = programFolder + "RunKelpa/";
    found.peptideSearchFolder = programFolder + "Pelvorn/";
    found.deconvolutionFolder = programFolder + "RunDravo/";

    // Every analysis ends in the peptide search program, so the others are of no use without it.
    found.peptideSearchPresent = Holds(found.peptideSearchFolder, "Pelvorn64");
    if (found.peptideSearchPresent) {
        found.runnerPresent = Holds(found.runnerFolder, "RunKelpa");
        found.deconvolutionRunnerPresent = Holds(found.deconvolutionFolder, "RunDravo");
        found.clusteringPresent = Holds(found.deconvolutionFolder, "cluster");
        found.rawFileReadersPresent = Holds(found.runnerFolder, "ThermoFisher.CommonCore.Data.dll") &&
                                      Holds(found.runnerFolder, "ThermoFisher.CommonCore.RawFileReader.dll");
        found.ionMobilityReaderPresent = Holds(found.runnerFolder, "timsdata.dll");
    }
    if (found.runnerPresent) {
        found.runnerCommandFile = workFolder + "RunKelpa/options.txt";
        found.runnerPresent = CanWrite(found.runnerCommandFile);
    }

    if (const QString results = workFolder + "identifications/"; QDir().mkpath(results))
        found.identificationsFolder = results;
    else
        found.peptideSearchPresent = false;

    if (found.peptideSearchPresent) {
        found.hybridRunnerPresent = Holds(found.peptideSearchFolder, "hybrun");
    } else {
        found.runnerFolder.clear();
        found.deconvolutionFolder.clear();
    }
    return found;
}

}  // namespace zarnms
