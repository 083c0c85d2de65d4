/*
 * Builds the command lines for an EI deconvolution and hands them to a `BackgroundRun` slot, with
 * RunDravo for low resolution and cluster for high. Both public starters go through `StartEiRun`,
 * which checks, sets the earlier files aside, completes the record and only then starts the
 * program. The scan estimate and the calibration bypass the slot: they run a program through
 * `RunHelper` and read its exit code and log before returning. The path functions at the end tie a
 * data file to its `.D` folder and its calibration file.
 */
#include "deconv/model/runs/ei_runs.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>

#include "base/files.h"
#include "base/numbers.h"
#include "base/text.h"
#include "common/engine_client/search_engine.h"
#include "deconv/model/runs/background_run.h"
#include "deconv/model/runs/run_files.h"
#include "deconv/model/runs/run_settling.h"
#include "deconv/model/runs/run_setup.h"
#include "formats/result_name.h"
#include "platform/strings.h"

namespace zarnms {
namespace {

constexpr QStringView dataFolderEnding = u".D";
constexpr std::string_view dataFileOfFolder = "DATA.MS";

QString ResultNameOf(const QString& dataFile) {
    return FromPath(formats::ResultNameFromInput(ToPath(dataFile)));
}

// The folder and the program are joined as plain text, so `deconvolutionFolder` must end with its
// separator.
HelperCommand CallOf(const CompanionPrograms& companions, const char* program, QStringList arguments,
                     fs::path log = {}) {
    const QString& folder = companions.deconvolutionFolder;
    return {folder + program, std::move(arguments), folder, std::move(log)};
}

// A calibration file left in the request counts only for `WithCalibration`. An empty list adds
// nothing when it is streamed into the arguments, so callers need no check of their own.
QStringList CalibrationArgument(const EiRunRequest& request) {
    if (request.analysis != EiAnalysis::WithCalibration || request.calibrationFile.isEmpty())
        return {};
    return {"/c:" + FullPath(request.calibrationFile)};
}

QString OutputArgument(const CompanionPrograms& companions) {
    return "/o:" + FullPath(companions.identificationsFolder);
}

QStringList RawReaderArgument(const CompanionPrograms& companions) {
    if (!companions.rawFileReadersPresent)
        return {};
    return {"/d:" + FullPath(companions.runnerFolder)};
}

QStringList PeakShapeArguments(const DeconvParams& params) {
    return {Sprintf("/w:%u", params.componentWidth), Sprintf("/p:%u", params.PackedChoices())};
}

// Without combined scans the direction is sent as 0, whatever the parameters hold: `combineScans`
// 0 gives `/cs:0 /sd:0`.
QStringList ScanArguments(const DeconvParams& params) {
    return {Sprintf("/cs:%d", params.combineScans),
            Sprintf("/sd:%d", params.combineScans != 0 ? params.scanDirection : 0)};
}

// RunDravo gets the data file as its first argument, without an option letter; cluster gets it
// under `/r:`.
QStringList LowResArguments(const CSearchEngine& engine, const EiRunRequest& request) {
    const DeconvParams& params = request.params;
    return QStringList() << FullPath(request.dataFile) << CalibrationArgument(request)
                         << OutputArgument(engine.Companions()) << PeakShapeArguments(params)
                         << "/ri:" + MakeRiOption(params.riTolerance, params.riPenaltyRate) << ScanArguments(params)
                         << Sprintf("/mz:%d", params.minMz) << "/ro:" + FullPath(engine.LibraryFolder())
                         << SearchProgramArgument(engine.Companions())
                         << LibraryArguments(engine.Libraries(), engine.LibraryFolder(), DravoResultKind::Ei);
}

/// None for a choice that has no name.
QStringList ChoiceArgument(const char* option, const QStringList& names, int choice) {
    if (choice < 0 || choice >= names.size())
        return {};
    // Spaces become underscores, so that a name of several words stays one word on the command
    // line.
    return {option + QString(names[choice]).replace(u' ', u'_')};
}

QStringList HiResArguments(const CSearchEngine& engine, const EiRunRequest& request) {
    // Indexed by `depthOfAnalysis`: 0 gives 1, 1 gives 0.6 and 2 gives 0.2. An index outside the
    // list also gives 0.2.
    static const QStringList levelOfDepth{"1", "0.6", "0.2"};
    const HiResParams& params = request.params;
    QStringList arguments;
    arguments << "/r:" + FullPath(request.dataFile) << CalibrationArgument(request)
              << "/a:" + FullPath(engine.Companions().deconvolutionFolder) << OutputArgument(engine.Companions())
              << SearchProgramArgument(engine.Companions())
              << LibraryArguments(engine.Libraries(), engine.LibraryFolder(), DravoResultKind::Ei)
              << RawReaderArgument(engine.Companions()) << "/root:" + FullPath(engine.LibraryFolder());
    // The resolving power and the least difference between two ions are the same for every run; cluster accepts
    // /t:, /e: and /z: and needs none of them.
    arguments << QStringList{"/t:0.1", "/m:20000", "/b:0.0001", "/e:1", "/z:-3"};
    // A choice outside its list of names drops its option altogether instead of sending an empty
    // one.
    arguments << Sprintf("/acw:%d", params.componentWidth)
              << ChoiceArgument("/aaps:", AdjacentPeakNames(), params.adjacentPeakSubtraction)
              << ChoiceArgument("/ar:", LevelNames(), params.resolution)
              << ChoiceArgument("/as:", SensitivityNames(), params.sensitivity)
              << ChoiceArgument("/asr:", LevelNames(), params.shapeRequirements);
    return arguments << Sprintf("/j:%d", params.combineScans) << Sprintf("/mmz:%d", params.minMz)
                     << "/ri:" + MakeRiOption(params.riTolerance, params.riPenaltyRate)
                     << "/level:" + levelOfDepth.value(params.depthOfAnalysis, levelOfDepth.last());
}

// False means that a check failed and nothing was started. True does not promise a running
// program: when the start itself fails, the slot stays busy and its next `Poll` hands over the
// failure.
bool StartEiRun(const CSearchEngine& engine, const EiRunRequest& request, bool highResolution, BackgroundRun& slot) {
    const CompanionPrograms& programs = engine.Companions();
    RunRecord run{.inputPath = FullPath(request.dataFile),
                  .resultName = ResultNameOf(request.dataFile),
                  .kind = DravoResultKind::Ei,
                  .calibrationFile = request.calibrationFile,
                  .analysis = request.analysis,
                  .highResolution = highResolution,
                  .deconvolution = request.params,
                  .optionsValid = true};
    // The condition below stops at the first failure, so `SetAsideRunFiles` comes last: a run
    // refused by the other checks leaves the earlier files alone.
    const bool present = highResolution ? programs.clusteringPresent : programs.deconvolutionRunnerPresent;
    // The record of the run holds both files.
    if (!CanStartRun(programs, engine.Libraries(), run.kind, present, slot) ||
        !FitRunFiles({run.inputPath, run.calibrationFile}) ||
        !SetAsideRunFiles(programs, run.resultName, run.inputPath, run.kind))
        return false;
    // The record must be complete before `Start`, which takes its own copy and saves it for later;
    // changes made here afterwards would not reach the slot.
    run.SetLibraries(RunLibraries(engine.Libraries(), run.kind));
    run.KeepIdentities(engine.Libraries());
    // cluster writes the run's log itself, each time anew, so that its output stays there only until its log begins:
    // what it tells of a failure before then, on its standard error.
    const fs::path log = RunFilePath(programs, run.resultName, runExtension::log);
    // `thenHybrid` keeps its default of false, so an EI run ends with its first stage.
    slot.Start(run, highResolution ? CallOf(programs, "cluster", HiResArguments(engine, request), log)
                                   : CallOf(programs, "RunDravo", LowResArguments(engine, request), log));
    return true;
}

}  // namespace

bool RunDeconvolution(const CSearchEngine& engine, const EiRunRequest& request, BackgroundRun& slot) {
    return StartEiRun(engine, request, false, slot);
}

bool RunHiResDeconvolution(const CSearchEngine& engine, const EiRunRequest& request, BackgroundRun& slot) {
    return StartEiRun(engine, request, true, slot);
}

// Waits for cluster to end. An estimate without scans or cause is returned when cluster could not
// be tried.
ScanEstimate EstimateCombinedScans(const CompanionPrograms& companions, const QString& dataFile) {
    if (!companions.clusteringPresent || companions.identificationsFolder.isEmpty())
        return {};
    // cluster writes its log where it writes results, and the log of an earlier run of that name would be lost.
    const QTemporaryDir output;
    // The folder is deleted with its contents when the function returns, so both the log and the
    // console file have to be read before then.
    if (!output.isValid())
        return {};
    const QStringList arguments = QStringList() << "/r:" + FullPath(dataFile) << "/o:" + output.path()
                                                << RawReaderArgument(companions) << QStringList{"/j:0", "/t:0.1"};
    // cluster tells on its console alone what fails before its log begins, such as a data file that is missing.
    const fs::path console = ToPath(output.path()) / "console";
    const int exitCode = RunHelper(CallOf(companions, "cluster", arguments, console));
    // `+=` appends to the name as it is, so a dot inside the result name survives, where
    // `replace_extension` would cut the name there.
    const std::string log =
        TryReadFile(ToPath(output.path()) / (ToPath(ResultNameOf(dataFile)) += runExtension::log)).value_or("");
    if (exitCode != 0) {
        QString cause = CauseInLog(log, clusterCauseMark);
        if (cause.isEmpty())
            cause = CauseInLog(TryReadFile(console).value_or(""), clusterConsoleMark);
        // A disk without room takes neither.
        if (const auto why = cause.isEmpty() ? WhyFolderCannotBeWritten(ToPath(output.path())) : std::nullopt)
            cause = Sprintf("the temporary folder %s cannot be written: %s", output.path(), FromUtf8(*why));
        // The cause may still be empty here, when neither file nor the folder gives a reason.
        return {.cause = cause};
    }

    constexpr std::string_view phrase = "Based on estimation, it is recommended to combine scans by";
    const std::size_t found = log.rfind(phrase);
    // A successful run that recommends nothing counts as one scan, that is, no combining.
    if (found == log.npos)
        return {.scans = 1};
    // Skips the phrase and the one character after it. The bound keeps `substr` from throwing when
    // the log ends with the phrase: found at 100, the 58 characters end at 158, and 159 is cut
    // back to 158, which leaves an empty text.
    const std::size_t number = std::min(found + phrase.size() + 1, log.size());
    // The clamp turns a 0 into 1 and holds a larger number to what a high-resolution run may
    // combine.
    return {.scans = std::clamp(LeadingNumber<int>(log.substr(number)), 1, HiResParams::maxHiResCombinedScans)};
}

CalibrationOutcome BuildCalibration(const CompanionPrograms& companions, const QString& dataFile,
                                    const QString& calibrationFile, const DeconvParams& params) {
    if (!companions.deconvolutionRunnerPresent)
        return {.exitCode = runNotStarted};
    // Kept only for the reason of a failure, such as a folder of data files that the user cannot write to.
    QTemporaryFile log(QDir::temp().filePath("calibration-XXXXXX.log"));
    // Opening creates the file and gives it its unique name; it is closed at once so that RunDravo
    // can write to it. If it cannot be created, the calibration still runs, but a failure then has
    // no cause.
    const bool logged = log.open();
    log.close();
    const fs::path logPath = logged ? ToPath(log.fileName()) : fs::path();
    CalibrationOutcome outcome{.exitCode =
                                   RunHelper(CallOf(companions, "RunDravo",
                                                    BuildCalibrationArgs(dataFile, calibrationFile, params), logPath))};
    // The log is read only after a failure, because RunDravo begins its reading notes with the
    // same mark, and after a success they would pass for a cause.
    if (outcome.exitCode != 0 && logged)
        outcome.cause = CauseInLog(TryReadFile(logPath).value_or(""), dravoCauseMark);
    return outcome;
}

// Peak shape and scan options come from the same functions as those of a low-resolution run, so
// equal parameters give equal options in both.
QStringList BuildCalibrationArgs(const QString& dataFile, const QString& calibrationFile, const DeconvParams& params) {
    return QStringList{FullPath(dataFile), "/c:" + FullPath(calibrationFile), "/cc:1"} + PeakShapeArguments(params) +
           ScanArguments(params);
}

// The file is named after the folder that holds the data, so data files side by side share one:
// `/data/set/RUN1.D/DATA.MS` is first reduced to `/data/set/RUN1`, and it and `/data/set/b.raw`
// both give `/data/set/set.CAL`. Empty for a bare name without a folder.
QString MakeCalibrationFileName(const QString& dataFile) {
    constexpr std::string_view extension = ".CAL";
    fs::path input = WithoutTrailingSlash(ToPath(dataFile));
    if (EqualsIgnoringCase(input.filename().native(), dataFileOfFolder) &&
        FromPath(input.parent_path()).endsWith(dataFolderEnding, Qt::CaseInsensitive))
        input = input.parent_path().replace_extension();
    if (!input.has_parent_path())
        return {};
    const fs::path folder = input.parent_path();
    // A root folder has no name to lend, so the input's own is used: `/b.raw` gives `/b.raw.CAL`.
    fs::path calibration = folder.has_filename() ? folder / folder.filename() : input;
    return FromPath(calibration += extension);
}

// Anything but a `.D` folder comes back unchanged. For such a folder the name is taken as it is
// spelled on the disk, which matters where case counts; if it is not found, the path with the
// usual spelling is returned all the same.
QString DataFileOfInput(const QString& input) {
    const fs::path folder = WithoutTrailingSlash(ToPath(input));
    if (!FromPath(folder).endsWith(dataFolderEnding, Qt::CaseInsensitive))
        return input;
    return FromPath(FindIgnoringCase(folder, dataFileOfFolder).value_or(folder / dataFileOfFolder));
}

// A tolerance of 10 with rate 2 gives `sat10rAV`; a rate outside the list falls back to `VW`.
QString MakeRiOption(int tolerance, int penaltyRate) {
    static const QStringList codes{"VW", "WK", "AV", "ST", "VS", "IN"};
    return Sprintf("sat%dr", tolerance) + codes.value(penaltyRate, codes.first());
}

}  // namespace zarnms
