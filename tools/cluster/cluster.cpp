/*
 * Turns a command line into one analysis of a data file: options fill a Command, an Analysis
 * checks it, reads the run, finds its components, writes the result files and, if asked, starts a
 * search program on them. Errors travel as exceptions, while the exit code travels apart from them
 * in the member `failure`, which is set ahead of the step it stands for. Writing a log line sets
 * that member too, so the order of log calls and assignments decides which code the caller sees.
 * Usage errors are caught earlier, before an Analysis exists and before a result file is touched.
 */
#include "cluster/cluster.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "base/command_line.h"
#include "base/files.h"
#include "base/text.h"
#include "dravo/component_search.h"
#include "dravo/result_files.h"
#include "formats/text/outside_text.h"

namespace zarnms {
namespace {

// The failure codes are also written out by hand in `help`, so a change here needs the same change
// there.
enum class ExitCode {
    Success = 0,
    WrongParameters = 1,
    UnreadableInput = 2,
    CannotSave = 6,
    SearchFailed = 7,
    MissingInput = 8,
    MissingOutputFolder = 9,
    MissingCalibration = 10,
    RawFileNotReadable = 11,
};

/// How the lines of the log begin that say how the data file was read otherwise than it stands.
constexpr std::string_view noteMark = "Note: ";

// This is a format string: the lone pair of braces receives the descriptions of the options, and a
// literal brace added to the text would have to be doubled.
constexpr std::string_view help = R"(usage: cluster /r:DATA-FILE /o:FOLDER [OPTION...]

Finds the components of a GC-MS run of accurate masses (netCDF, mzML, mzXML or mzData) and writes NAME.FIN, NAME.ELU,
NAME.TIC and NAME.log. With /s:, /root: and /l: it then has them searched into NAME.tsv. The lines of the log that
begin with "Note: " tell how the data file was read otherwise than it stands.

{}
Exit codes: 1 wrong option, 2 unreadable run, 6 cannot write, 7 the search failed, 8 no data file, 9 no output folder,
10 no usable calibration file, 11 a raw file, which must be exported first.
)";

struct Command {
    fs::path dataFile;
    fs::path resultFolder;
    fs::path calibrationFile;
    dravo::Settings settings;
    dravo::MassResolution resolution;
    double level = 1;
    dravo::ComponentSearch search;
};

/// An option whose value is one of the words of `choices`. `take` gets that word's position.
CommandOption Choice(std::string_view name, std::string_view choices, std::string_view text,
                     std::function<void(int)> take) {
    // The handler keeps views of `name` and `choices`, not copies, so both must outlive the
    // option; string literals and constants do. The comparison is exact, including case: of
    // "High|Medium|Low", the word "Low" passes 2 to `take`, and "low" is a usage error.
    return {name, choices, text, [=, take = std::move(take)](std::string_view value) {
                const std::vector<std::string_view> words = Split(choices, '|');
                const auto word = std::ranges::find(words, value);
                if (word == words.end())
                    throw UsageError("{} takes {}, not \"{}\"", name, choices, value);
                take(static_cast<int>(word - words.begin()));
            }};
}

// The handlers write straight into `command`, which must therefore stay in place for as long as
// the options are used. For the options made by Choice, the position of a word is converted to a
// setting, so reordering the words changes what they mean.
std::vector<CommandOption> OptionsOf(Command& command) {
    constexpr std::string_view levels = "High|Medium|Low";
    constexpr std::string_view unused = "accepted, and not needed";
    dravo::Settings& settings = command.settings;
    // Of a file or folder given twice, only the last would be used, and the run of the other left without a word.
    return {
        {"/r:", "FILE", "the data file", StoreText(command.dataFile), true},
        {"/o:", "FOLDER", "for the results", StoreText(command.resultFolder), true},
        {"/c:", "FILE", "the calibration file, which gives retention indexes", StoreText(command.calibrationFile),
         true},
        {"/j:", "SCANS", "the scans to combine; 0 only writes a recommendation to the log",
         StoreNumber(settings.combinedScans)},
        {"/m:", "POWER", "the resolving power (20000)", StoreNumber(command.resolution.resolvingPower)},
        {"/b:", "M/Z", "the least difference between two ions (0.0001)",
         StoreNumber(command.resolution.leastDifference)},
        {"/acw:", "SCANS", "the component width (12)", StoreNumber(settings.componentWidth)},
        Choice("/aaps:", "Two|One|None", "adjacent peak subtraction",
               [&](int i) { settings.adjacentSubtraction = dravo::AdjacentSubtraction{i}; }),
        Choice("/ar:", levels, "resolution", [&](int i) { settings.resolution = dravo::Level{i}; }),
        Choice("/as:", "Ultra_High|Very_High|High|Medium|Low|Very_Low", "sensitivity",
               [&](int i) { settings.sensitivity = dravo::SensitivityOfLevel(i); }),
        Choice("/asr:", levels, "shape requirements", [&](int i) { settings.shape = dravo::Level{i}; }),
        {"/level:", "SHARE", "the share of the components to keep, the most abundant first (1)",
         StoreNumber(command.level)},
        {"/s:", "PROGRAM", "the search program", StoreText(command.search.program), true},
        {"/root:", "FOLDER", "the folder that holds the libraries and dbs.txt", StoreText(command.search.root), true},
        {"/l:", "FOLDER", "a library to search, by the path of its folder; may be repeated",
         AppendText(command.search.libraries)},
        {"/ri:", "TEXT", "the retention-index option of the search", StoreText(command.search.retentionOption)},
        {"/mmz:", "M/Z", "the lowest m/z of the search (1)", StoreNumber(command.search.lowestMz)},
        {"/a:", "FOLDER", unused, IgnoreValue},
        {"/d:", "FOLDER", unused, IgnoreValue},
        {"/t:", "NUMBER", unused, IgnoreValue},
        {"/e:", "NUMBER", unused, IgnoreValue},
        {"/z:", "NUMBER", unused, IgnoreValue},
    };
}

// Rounds up, so that a share above 0 leaves at least one component of a list that is not empty:
// 0.5 of 5 components gives 2.5 and keeps 3. The share must not exceed 1, or the resize would add
// blank components; CheckCommand sees to that. Among equal abundances the stable sort favours
// those that came first.
void KeepMostAbundant(std::vector<dravo::Component>& components, double share) {
    std::ranges::stable_sort(components, std::greater(), [](const auto& c) { return c.description.abundance; });
    components.resize(static_cast<std::size_t>(std::ceil(share * static_cast<double>(components.size()))));
    // Goes back to the order of the old numbers before numbering from 1 without gaps. If 2, 5 and
    // 9 are kept, they become 1, 2 and 3.
    std::ranges::sort(components, {}, [](const auto& c) { return c.description.number; });
    int number = 0;
    for (dravo::Component& component : components)
        component.description.number = ++number;
}

/// One run of the program. Its steps throw `Error`, and `failure` is then the exit code.
class Analysis {
public:
    // Holds the command by reference, so the caller's Command must outlive the analysis.
    explicit Analysis(const Command& command) : command(command), files(command.dataFile, command.resultFolder) {}

    ExitCode Run() {
        try {
            CheckCommand();
            Analyze();
            return ExitCode::Success;
        } catch (const std::exception& error) {
            SayOnStandardError(fmt::format("cluster: {}\n", WhatFailed(error)));
            // The log stays empty until Analyze begins, so a command refused by CheckCommand
            // leaves the log file of an earlier analysis as it was.
            if (!log.empty())
                LogFailure(WhatFailed(error));
            return failure;
        }
    }

private:
    // Sets the code before testing the condition, so it stays behind even when the check passes;
    // the next step has to set its own. The cause is built by the caller in either case.
    void Require(bool condition, ExitCode code, const std::string& cause) {
        failure = code;
        if (!condition)
            throw Error("{}", cause);
    }

    void CheckCommand() {
        std::error_code ignored;
        // A resolving power or level that is not a number fails these comparisons as well. Zero is
        // allowed for /j:, where it asks for a recommendation.
        Require(command.settings.combinedScans >= 0 && command.resolution.resolvingPower > 0 && command.level > 0 &&
                    command.level <= 1,
                ExitCode::WrongParameters, "/j:, /m: or /level: is out of range");
        // With an error code passed in, a path that cannot be examined counts as missing instead
        // of throwing an error of its own.
        Require(fs::exists(command.dataFile, ignored), ExitCode::MissingInput,
                fmt::format("the data file \"{}\" does not exist", command.dataFile.string()));
        Require(fs::is_directory(command.resultFolder, ignored), ExitCode::MissingOutputFolder,
                fmt::format("the output folder \"{}\" does not exist", command.resultFolder.string()));
        // The run would be lost.
        Require(!files.WouldReplace(command.dataFile), ExitCode::WrongParameters,
                fmt::format("the data file \"{}\" would be written over by a result of its analysis; give another "
                            "folder with /o:",
                            command.dataFile.string()));
    }

    void Analyze() {
        Log(fmt::format("Data file: {}", command.dataFile.string()));
        // This must follow the call of Log, which would otherwise replace the code with
        // CannotSave.
        failure = ExitCode::MissingCalibration;
        std::optional<dravo::Calibration> calibration;
        if (!command.calibrationFile.empty())
            calibration = dravo::Calibration::Read(command.calibrationFile);

        // The extension decides nothing but the exit code; reading is attempted for a .raw file
        // too.
        failure = HasExtension(command.dataFile, ".raw") ? ExitCode::RawFileNotReadable : ExitCode::UnreadableInput;
        const dravo::Recording recording = dravo::ReadRecording(command.dataFile);
        std::vector<std::string> notes = dravo::NotesOn(recording);
        const bool polarities = recording.IsOfSeveralPolarities();
        // Builds the mass axis for the scans it is handed and logs what it found. The kind of ion
        // is named when the whole recording has several polarities, and is then taken from the
        // first of these scans. As it calls Log, it also changes `failure`.
        const dravo::AxisOf axisOf = [&](const dravo::Recording& scans) {
            dravo::MassAxis axis(scans, command.resolution);
            Log(fmt::format("{} scans of {}{} masses", scans.scans.size(),
                            polarities ? fmt::format("{}, of ", dravo::IonsOf(scans.polarities.front())) : "",
                            axis.IsAccurate() ? "accurate" : "whole"));
            return axis;
        };
        // With /j:0 the run ends here successfully: no components are sought, no search is
        // started, and the log is the one file written.
        if (command.settings.combinedScans == 0) {
            Log(fmt::format("Based on estimation, it is recommended to combine scans by {}",
                            dravo::RecommendCombinedScansOfEachPolarity(recording, command.settings, axisOf)));
            return;
        }

        // The notes are handed over by address, so they are logged after this call and not before
        // it.
        std::vector<dravo::Component> components =
            dravo::DeconvolveEachPolarity(recording, command.settings, axisOf, &notes);
        KeepMostAbundant(components, command.level);
        Log(fmt::format("{} components", components.size()));
        // Marked, so that the window of results can tell the user, among the many other lines of the log, that the
        // data file was not taken as it stands.
        for (const std::string& note : notes)
            Log(fmt::format("{}{}", noteMark, note));
        // The components are moved away here, which is why their count is logged earlier. A
        // failure to write is reported as CannotSave, the code left by the last call of Log.
        files.Write(recording, std::move(components), command.settings, calibration);

        failure = ExitCode::SearchFailed;
        // What the search says, such as that the libraries hold nothing to compare with, belongs in the log: a caller
        // keeps no more than that.
        std::string why;
        // Any result but 0 is a failure. The reason goes into the exception, and Run then puts it
        // both on standard error and in the log.
        if (command.search.IsAskedFor() && command.search.Run(files.Report(), files.Log(), &why) != 0)
            throw Error("{}", why);
    }

    // Keeps all lines in memory and replaces the whole file for each new one, so the log on disk
    // is complete up to the latest step. The first call replaces the log of an earlier analysis. A
    // step with a code of its own must set `failure` after the last Log call before it.
    void Log(std::string_view line) {
        failure = ExitCode::CannotSave;
        log += fmt::format("{}{}", line, formats::lineEnd);
        WriteFileAtomically(files.Log(), log);
    }

    /// The log itself may be what failed.
    void LogFailure(std::string_view cause) const {
        // Appends instead of rewriting from memory, because the search was given the same file and
        // its lines are not in `log`.
        try {
            AppendToFile(files.Log(), fmt::format("Error: {}{}", cause, formats::lineEnd));
        } catch (const Error&) {
            return;
        }
    }

    const Command& command;
    const dravo::ResultFiles files;
    std::string log;
    ExitCode failure = ExitCode::Success;
};

}  // namespace

int RunCluster(std::span<const std::string> arguments) {
    Command command;
    const std::vector<CommandOption> options = OptionsOf(command);
    // Answered before parsing, so that help can be had without a data file or an output folder.
    if (AsksForHelp(arguments)) {
        fmt::print(help, DescribeOptions(options));
        return static_cast<int>(ExitCode::Success);
    }
    try {
        ParseOptions(arguments, options);
        // Checked before the results of an earlier analysis, their table of hits among them, are replaced.
        if (command.search.IsAskedFor()) {
            // These checks come after parsing, since they need the search options, and share its
            // handler: a search that cannot work ends with code 1, before any analysis.
            if (const auto why = command.search.WhyALibraryCannotBeSearched())
                throw UsageError("{}; nothing is analysed", *why);
            if (const auto why = command.search.WhyTheProgramCannotStart())
                throw UsageError("{}; nothing is analysed", *why);
        }
    } catch (const UsageError& error) {
        SayOnStandardError(fmt::format("cluster: {}\n", error.what()));
        return static_cast<int>(ExitCode::WrongParameters);
    }
    return static_cast<int>(Analysis(command).Run());
}

}  // namespace zarnms
