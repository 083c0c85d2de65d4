#pragma once

#include <QString>

namespace zarnms {

/// Which of the programs that analyse data files are installed, and where. Folders end in a separator.
struct CompanionPrograms {
    /// Empty, like `deconvolutionFolder`, when the peptide search is unusable.
    QString runnerFolder;
    QString peptideSearchFolder;
    QString deconvolutionFolder;
    /// Where results go; empty when it can be neither found nor made.
    QString identificationsFolder;
    QString runnerCommandFile;

    bool runnerPresent = false;
    bool deconvolutionRunnerPresent = false;
    bool rawFileReadersPresent = false;
    bool ionMobilityReaderPresent = false;
    bool peptideSearchPresent = false;
    bool clusteringPresent = false;
    bool hybridRunnerPresent = false;

    /// The programs are looked for in `programFolder`. The command file and the results are the user's own, and so are
    /// kept in `workFolder`.
    static CompanionPrograms Find(const QString& programFolder, const QString& workFolder);
};

}  // namespace zarnms
