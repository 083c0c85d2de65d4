#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

#include "common/options/library_search_options.h"
#include "common/view/list_view_props.h"

namespace zarnms {

class CLibraryList;

/// What an EI run does about retention indexes.
enum class EiAnalysis { WithCalibration, GenerateCalibration, WithEstimation, NoRi };

/// How MS/MS spectra without a charge are treated.
enum class RunPolarity { Positive, Negative, Any };

/// The settings of a deconvolution. Each choice is an index into its list of names below.
struct DeconvParams {
    /// RunDravo combines no more scans than this.
    static constexpr int maxLowResCombinedScans = 10;
    static constexpr int maxHiResCombinedScans = 100;

    int componentWidth = 12;
    /// -1 high to low, 1 low to high, 0 none.
    int scanDirection = 0;
    /// 1 combines none.
    int combineScans = 1;
    int minMz = 1;
    int riTolerance = 20;
    int riPenaltyRate = 2;
    /// Of high-resolution runs only, and not kept in the run file.
    int depthOfAnalysis = 0;
    int adjacentPeakSubtraction = 1;
    int resolution = 1;
    int sensitivity = 3;
    int shapeRequirements = 1;

    /// The last four fields, a byte each, as RunDravo and the run file take them.
    std::uint32_t PackedChoices() const;
    void SetPackedChoices(std::uint32_t packed);

    bool operator==(const DeconvParams&) const = default;
};

using HiResParams = DeconvParams;

const QStringList& AdjacentPeakNames();
/// Of the resolution and of the shape requirements.
const QStringList& LevelNames();
const QStringList& SensitivityNames();
const QStringList& RiPenaltyRateNames();

struct TandemRunOptions {
    double precursorTolerance = 0;
    double ionTolerance = 0;
    ToleranceUnits precursorUnits = ToleranceUnits::Mz;
    ToleranceUnits ionUnits = ToleranceUnits::Mz;
    /// In percent of the base peak; 0 is off.
    double minAbundance = 0;

    bool operator==(const TandemRunOptions&) const = default;
};

/// One analysis of a data file.
struct RunRecord {
    QString inputPath;
    /// The stem of the run's files in the identifications folder.
    QString resultName;
    DravoResultKind kind = DravoResultKind::Ei;

    // Of EI runs.
    QString calibrationFile;
    EiAnalysis analysis = EiAnalysis::WithCalibration;
    bool highResolution = false;
    DeconvParams deconvolution;

    // Of MS/MS and peptide runs.
    RunPolarity polarity = RunPolarity::Positive;
    /// The result table has the columns of the hybrid search.
    bool hybridMerged = false;
    TandemRunOptions tandem;

    QStringList libraries;
    /// Of the same libraries, as the run found them (`LibraryEntry::identity`); empty, or 0 for one, where the run file
    /// does not tell.
    std::vector<std::int64_t> libraryIdentities;
    /// The linked parts of those libraries, such as "name#2", which the run searched with them, and their identities;
    /// empty where the run file does not tell.
    std::vector<std::pair<QString, std::int64_t>> partIdentities;
    /// False when the run file's line of parameters could not be read.
    bool optionsValid = false;
    /// When the run file was written; null in a record that was not read from one.
    QDateTime fileTime;
    /// The run file ends before the end of its last line, so that parameters or libraries may be missing.
    bool fileCutShort = false;
    /// A run listed from its files alone, since its run file cannot be read: no more than its result name, the kind of
    /// its results' files and the run file's time are known, and its results cannot be opened.
    bool recordUnreadable = false;

    bool IsEi() const { return kind == DravoResultKind::Ei; }

    /// Leaves out the linked parts of libraries, such as "name#2".
    void SetLibraries(const QStringList& names);
    /// Takes the identities of the libraries and of their linked parts from those installed.
    void KeepIdentities(const CLibraryList& installed);
    /// The libraries and linked parts that have been deleted and made anew, or replaced by others, since the run: the
    /// IDs of its hits name other spectra in them.
    QStringList LibrariesMadeAnew(const CLibraryList& installed) const;

    bool operator==(const RunRecord&) const = default;
};

/// The report of the settings that a run was made with. Its lines end in CR LF, and TABs lead to the values.
QString FormatRunOptions(const RunRecord& run);

/// "Date:", a TAB and the day of the run file.
QString FormatRunDate(const RunRecord& run);

}  // namespace zarnms
