/*
 * Turns a request for a tandem or peptide run into the command file of RunKelpa, a record of the
 * run and a process started in the slot. `RunTandemSearch` goes through the checks, the command
 * file, the record and the setting aside of earlier results in that order, and stops at the first
 * that fails. `TandemOptionsText` puts the search together from small helpers whose pieces bring
 * their own separating spaces. `HybridSearchCommand` builds the call of the second stage from the
 * record of the same run, and shares the tolerance helpers.
 */
#include "deconv/model/runs/tandem_runs.h"

#include <algorithm>
#include <cmath>

#include "base/command_line.h"
#include "base/error.h"
#include "base/files.h"
#include "base/parallel.h"
#include "common/engine_client/search_engine.h"
#include "deconv/model/runs/background_run.h"
#include "deconv/model/runs/run_files.h"
#include "deconv/model/runs/run_settling.h"
#include "deconv/model/runs/run_setup.h"
#include "formats/result_name.h"
#include "platform/messages.h"

namespace zarnms {
namespace {

constexpr int maxHybridProcesses = 6;

std::string Quoted(const QString& path) {
    return QuoteArgument(ToPath(path).native());
}

/// Whole ppm, except below 1, where that would leave no tolerance at all.
QString ToleranceItem(const char* option, double tolerance, ToleranceUnits units) {
    if (units == ToleranceUnits::Mz)
        return Sprintf(" %s %g ", option, tolerance);
    // PPM is joined to the name of the option: "/Z" with 20.7 ppm gives "/ZPPM 20", and with 0.5
    // ppm "/ZPPM 0.5".
    return Sprintf(" %sPPM %g ", option, tolerance < 1 ? tolerance : std::trunc(tolerance));
}

QString ToleranceItems(const CSearchOptions& options) {
    return ToleranceItem("/Z", options.precursorTolerance, options.precursorToleranceUnits) +
           ToleranceItem("/M", options.ionTolerance, options.ionToleranceUnits);
}

// A kind of 0 switches the minimum off, whatever number is left in `minAbundance`. The search text
// and the record both take the value from here, so that they agree.
double MinAbundancePercent(const CSearchOptions& options) {
    return options.minAbundanceKind != 0 ? options.minAbundance : 0;
}

/// The search program takes it on the scale of a base peak of 999.
QString MinIntensityItem(const CSearchOptions& options) {
    constexpr int basePeak = 999;
    // Tenths of a percent, cut to a whole number after adding 0.4: 2.5 % gives 25.4 and so 25,
    // while 0.05 % gives 0.9 and so 0. Outside 1 to 999 the option is left out.
    const auto tenths = static_cast<int>(MinAbundancePercent(options) * 10 + 0.4);
    return tenths >= 1 && tenths <= basePeak ? Sprintf(" /MinInt %d ", tenths) : QString();
}

// The /ZI value is fixed here, while `PeptideItems` takes it from the options. The minimum
// intensity goes into this text alone.
QString SmallMoleculeItems(const CSearchOptions& options) {
    return " /ZI 1.6 " + MinIntensityItem(options) +
           " /PROGRESSNS  /All /HITS 100 /OutZARNrn /OutPrecursorType /OutInstrType ^\r\n"
           " /OutSpectrumType /OutOtherDbs /OutSpecNum /OutChemForm /OutIK^\r\n"
           " /Prob25 /OutCE /OutNumMP  /COL pz,dz,rr,oo,sk ^\r\n"
           " /MinMF 0 /MzLimits 1 -1 /CpdFromIK1 /OutBestHitsOnly /LibInMem /UseLibAlias ^\r\n";
}

QString PeptideItems(const CSearchOptions& options) {
    // Built in either case, but used only when the precursor is to be ignored; otherwise the text
    // has no /ZI at all.
    const QString ignored =
        ToleranceItem("/ZI", options.ignorePrecursorTolerance, options.ignorePrecursorToleranceUnits);
    return (options.ignorePrecursor ? ignored : QString()) +
           " /PROGRESSNS /HITS 1 /OutPrecursorType /OutInstrType ^\r\n"
           " /OutSpectrumType /OnlyFound /OutSpecNum^\r\n"
           " /Prob25 /OutCE /OutNumMP /AddAS2N /COL pz,dz,rr,oo,sk ^\r\n"
           " /MinMF 0 /MzLimits 1 -1 /OutBestHitsOnly /LibInMem /UseLibAlias ^\r\n";
}

// Becomes the single "/r:" argument of hybrun, so unlike the pieces of the command file it has no
// carets or line breaks.
QString HybridOptionsText(const CSearchOptions& options, const QString& libraryFolder, const RunRecord& run) {
    const bool peptides = run.kind == DravoResultKind::Peptide;
    QString text = peptides
                       ? "iadylP /All /HITS 1 /OutDeltaPrecursorMZ /OutPrecursorType /OutInstrType /OutSpectrumType "
                         "/AddAS2N /OutSpecNum /OutCE /MinMF 0 /MzLimits 1 -1  /OutBestHitsOnly /LibInMem "
                         "/UseLibAlias /COL pz,dz,rr,oo,sk "
                       : "iadylG /RI ds /NumDeltaForm -1  /W 0.01 /OutDeltaPrecursorMZ /All /HITS 1 /OutZARNrn "
                         "/OutPrecursorType /OutInstrType /OutSpectrumType /OutSpecNum /OutChemForm  /OutCE /MinMF 0 "
                         "/MzLimits 1 -1  /OutBestHitsOnly /LibInMem /UseLibAlias ";
    text += ToleranceItems(options) + " /ZI 1.6 ";
    if (!peptides)
        text += Sprintf("  /ROOT %s ", Quoted(FullPath(libraryFolder)));
    // A positive run gets /MatchPolarity alone, a negative one /NegIons as well, and a run of any
    // polarity neither.
    if (run.polarity != RunPolarity::Any)
        text += " /MatchPolarity ";
    if (run.polarity == RunPolarity::Negative)
        text += " /NegIons ";
    return text;
}

bool WriteTandemOptionsFile(const CSearchEngine& engine, const TandemRunRequest& request) {
    try {
        // Its only texts beyond ASCII are paths, which keep the system's encoding.
        WriteFileAtomically(ToPath(engine.Companions().runnerCommandFile),
                            TandemOptionsText(engine, request.kind, request.polarity).toStdString());
        return true;
    } catch (const Error& error) {
        ShowError(FromUtf8(error.what()));
        return false;
    }
}

// Copies the tolerances and the minimum abundance out of the options, so that later changes to the
// settings leave the record of this run as it was.
RunRecord RecordOf(const CLibraryList& libraries, const CSearchOptions& options, const TandemRunRequest& request) {
    RunRecord run{.inputPath = FullPath(request.dataFile),
                  .resultName = FromPath(formats::TandemResultName(ToPath(request.dataFile))),
                  .kind = request.kind,
                  .polarity = request.polarity,
                  .tandem = {options.precursorTolerance, options.ionTolerance, options.precursorToleranceUnits,
                             options.ionToleranceUnits, MinAbundancePercent(options)},
                  .optionsValid = true};
    run.SetLibraries(RunLibraries(libraries, request.kind));
    run.KeepIdentities(libraries);
    return run;
}

}  // namespace

bool RunTandemSearch(CSearchEngine& engine, const TandemRunRequest& request, BackgroundRun& slot) {
    CompanionPrograms& programs = engine.Companions();
    if (!CanStartRun(programs, engine.Libraries(), request.kind, programs.runnerPresent, slot))
        return false;
    // The command file holds the libraries and their folder, the record of the run its data file.
    QStringList paths{FullPath(request.dataFile), FullPath(engine.LibraryFolder())};
    for (const QString& name : RunLibraries(engine.Libraries(), request.kind))
        paths += LibraryPath(engine.Libraries(), engine.LibraryFolder(), name);
    // Comes before the command file is written, since a line break in a path would split its line
    // there.
    if (!FitRunFiles(paths))
        return false;
    if (!WriteTandemOptionsFile(engine, request)) {
        // While this stays false, `CanStartRun` refuses further runs without a message.
        programs.runnerPresent = false;
        return false;
    }
    const RunRecord run = RecordOf(engine.Libraries(), engine.Settings().search, request);
    // The last step that can refuse the run. With the command file already written, a failure
    // there cannot leave the earlier results moved aside for a run that never starts.
    if (!SetAsideRunFiles(programs, run.resultName, run.inputPath, run.kind))
        return false;
    // RunKelpa works in its own folder, so the paths it is given are made absolute.
    const HelperCommand command{
        programs.runnerFolder + "RunKelpa",
        {FullPath(programs.runnerCommandFile), run.inputPath, FullPath(programs.identificationsFolder)},
        programs.runnerFolder,
        RunFilePath(programs, run.resultName, runExtension::log)};
    slot.Start(run, command, request.hybrid && programs.hybridRunnerPresent);
    return true;
}

QString TandemOptionsText(const CSearchEngine& engine, DravoResultKind kind, RunPolarity polarity) {
    const bool peptides = kind == DravoResultKind::Peptide;
    const CSearchOptions& options = engine.Settings().search;
    // A negative run has /NegIons here and /MatchCharge below, a positive one only /MatchCharge.
    QString text = Sprintf("../Pelvorn/Pelvorn64 %s%s^\r\n", peptides ? "azmvilP" : "vaimzlG",
                           polarity == RunPolarity::Negative ? " /NegIons" : "");
    if (polarity != RunPolarity::Any)
        text += " /MatchCharge";
    text += ToleranceItems(options) + (peptides ? PeptideItems(options) : SmallMoleculeItems(options));
    // One /LIB item for each library, in the search order that `RunLibraries` keeps.
    for (const QString& name : RunLibraries(engine.Libraries(), kind))
        text += Sprintf(" /LIB %s^\r\n", Quoted(LibraryPath(engine.Libraries(), engine.LibraryFolder(), name)));
    // `FullPath` takes the closing separator off, so it is put back here.
    if (!peptides)
        text += Sprintf(" /ROOT %s^\r\n", Quoted(FullPath(engine.LibraryFolder()) + u'/'));
    return text;
}

// Works on what the first stage left under `run.resultName`: its table goes in as "/o:" and its
// spectra as "/f:". The tolerances are read from the settings when this is called.
std::optional<HelperCommand> HybridSearchCommand(const CSearchEngine& engine, const RunRecord& run) {
    const QStringList libraries = LibraryArguments(engine.Libraries(), engine.LibraryFolder(), run.kind);
    if (libraries.isEmpty())
        return std::nullopt;
    const auto file = [&](std::string_view extension) {
        return RunFilePath(engine.Companions(), run.resultName, extension);
    };
    // Two thirds of the cores less one, from 1 to 6: 8 cores give 5 - 1 = 4, and 12 give 7, cut to
    // 6. The cast to int lets a single core come out as -1, which the clamp lifts to 1.
    const int processes = std::clamp(static_cast<int>(CoreCount()) * 2 / 3 - 1, 1, maxHybridProcesses);
    QStringList arguments;
    arguments << SearchProgramArgument(engine.Companions()) << "/o:" + FullPath(FromPath(file(runExtension::table)))
              << "/f:" + FullPath(FromPath(file(runExtension::tandemSpectra)))
              << "/r:" + HybridOptionsText(engine.Settings().search, engine.LibraryFolder(), run) << libraries
              << Sprintf("/n:%d", processes) << Sprintf("/t:%d", run.kind);
    const QString& folder = engine.Companions().peptideSearchFolder;
    return HelperCommand{folder + "hybrun", arguments, folder, file(runExtension::log)};
}

}  // namespace zarnms
