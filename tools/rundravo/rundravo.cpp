/*
 * Parses a command line into a Command, refuses what can be refused before the run is analysed,
 * and then either builds a calibration file or finds the run's components and, where asked, has
 * the component report searched. Settings reach the dravo library through a session, by reading a
 * record, changing some fields and setting it again. The value returned is the exit code, which
 * may be that of the library or of the search program.
 */
#include "rundravo/rundravo.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdio>
#include <optional>

#include "base/command_line.h"
#include "base/files.h"
#include "base/numbers.h"
#include "base/process.h"
#include "dravo/api/dravo_api.h"
#include "dravo/component_search.h"
#include "dravo/result_files.h"
#include "dravo/settings.h"

namespace zarnms {
namespace {

// An exit status keeps the low eight bits, so CannotStart arrives as the 255 that the help text
// names.
enum ExitCode { Success = 0, NoDataFile = 1, WrongOption = 2, Failure = 3, CannotStart = -1 };

// Marks a setting as not given, so that the session's default stays. "/w:-1" thus has no effect,
// nor has "/p:4294967295", whose bits are those of -1.
constexpr int libraryDefault = -1;
constexpr std::string_view targetLibrary = "ONSITE.MSL";
constexpr std::string_view calibrationLibrary = "ONSITE.CSL";

constexpr std::string_view help = R"(usage: RunDravo DATA-FILE [OPTION...]

Finds the components of a GC-MS run (netCDF, mzML, mzXML or mzData) and writes NAME.FIN, NAME.ELU and NAME.TIC.
With /s:, /ro: and /l: it then has them searched into NAME.tsv.

{}
Exit codes: 1 no data file, 2 wrong option, 3 the deconvolution failed, 255 the search program did not start; after a
search, that program's. Of a calibration: 3 no /c:, 4 unreadable run, 6 no n-alkane series, 7 cannot write.
)";

// With parameterFile set, a deconvolution uses neither the calibration file nor the width, packed
// settings, scan direction and combined scans held here; building a calibration file ignores
// parameterFile. A buildCalibration other than 0 asks for the latter.
struct Command {
    fs::path dataFile;
    fs::path calibrationFile;
    fs::path resultFolder;
    fs::path parameterFile;
    int componentWidth = libraryDefault;
    int packedSettings = libraryDefault;
    int scanDirection = -1;
    int combinedScans = 1;
    int buildCalibration = 0;
    dravo::ComponentSearch search;
};

std::vector<CommandOption> OptionsOf(Command& command) {
    // A number beyond an int stands at its end, so that 4294967300 scans are as wide as can be rather than 4.
    const auto number = [](int& target) {
        return [&target](std::string_view text) {
            target = static_cast<int>(std::clamp<long long>(LeadingNumber<long long>(text), INT_MIN, INT_MAX));
        };
    };
    // The bytes of the settings may have been written unsigned, and keep their places.
    const auto bytes = [](int& target) {
        // 4278190081 becomes -16777215, which has the same four bytes: 1, 0, 0 and 255 from the
        // lowest. Clamping as above would turn it into 2147483647 and change them.
        return [&target](std::string_view text) { target = static_cast<int>(LeadingNumber<long long>(text)); };
    };
    return {
        {"/o:", "FOLDER", "for the results; else that of the data file", StoreText(command.resultFolder), true},
        {"/c:", "FILE", "the calibration file, which gives retention indexes", StoreText(command.calibrationFile),
         true},
        {"/cc:", "1", "only build the calibration file, from a run of n-alkanes", number(command.buildCalibration)},
        {"/w:", "SCANS", "the component width (12)", number(command.componentWidth)},
        {"/p:", "NUMBER", "from the lowest byte: adjacent subtraction, resolution, sensitivity level, shape",
         bytes(command.packedSettings)},
        {"/sd:", "-1|0|1", "the scan direction: high to low (default), none, low to high",
         number(command.scanDirection)},
        {"/cs:", "1..10", "the scans to combine", number(command.combinedScans)},
        {"/i:", "FILE", "take all settings from the section [ON-SITE PARMS] of this file",
         StoreText(command.parameterFile), true},
        {"/s:", "PROGRAM", "the search program", StoreText(command.search.program), true},
        {"/ro:", "FOLDER", "the folder that holds the libraries and dbs.txt", StoreText(command.search.root)},
        {"/l:", "FOLDER", "a library to search, by the path of its folder; may be repeated",
         AppendText(command.search.libraries)},
        {"/ri:", "TEXT", "the retention-index option of the search (sat15rVW)",
         StoreText(command.search.retentionOption)},
        {"/mz:", "M/Z", "the lowest m/z of the search (1)", number(command.search.lowestMz)},
    };
}

/// Everything goes to the standard output, the one stream that a caller keeps. It is often a log file that the search
/// program writes to as well.
void Say(std::string_view text) {
    fmt::print("{}", text);
    // Without this the text could stay in the buffer and land in a shared log after what the
    // search program writes.
    std::fflush(stdout);
}

void Complain(std::string_view cause) {
    Say(fmt::format("RunDravo: {}\n", cause));
}

void SetInstrument(DravoSession& session, const Command& command) {
    constexpr int highMz = 700;
    DravoInstrRecord record = DRAVO_InstrGetDefault(session);
    record.lowMz = 1;
    record.highMz = highMz;
    record.scanDirection = command.scanDirection >= -1 && command.scanDirection <= 1 ? command.scanDirection : -1;
    // Comes after the scan direction because it overrides it: "/cs:3" with "/sd:1" combines three
    // scans with direction 0. A count of 1 or less, or above the limit, leaves the record as it
    // was.
    if (command.combinedScans > 1 && command.combinedScans <= dravo::Settings::mostCombinedScans) {
        record.combinedScans = command.combinedScans;
        record.scanDirection = 0;
    }
    DRAVO_InstrSet(session, record);
}

void SetDeconvolution(DravoSession& session, const Command& command) {
    DravoDeconvRecord record = DRAVO_DeconvGetDefault(session);
    if (command.componentWidth != libraryDefault)
        record.componentWidth = command.componentWidth;
    if (command.packedSettings != libraryDefault) {
        // The cast takes the bytes in the order of memory, which starts with the lowest on a
        // little-endian machine. 66051 is 3 + 2 * 256 + 1 * 65536, and so gives adjacent 3,
        // resolution 2, level 1 and shape 0. The four are replaced together: a byte left at 0
        // counts as 0, not as a setting that was not given.
        static_assert(std::endian::native == std::endian::little);
        const auto [adjacent, resolution, level, shape] =
            std::bit_cast<std::array<std::uint8_t, 4>>(command.packedSettings);
        record.adjacentSubtraction = adjacent;
        record.resolution = resolution;
        record.sensitivity = dravo::SensitivityOfLevel(level);
        record.shapeRequirements = shape;
    }
    DRAVO_DeconvSet(session, record);
}

void SetCalibration(DravoSession& session, const Command& command) {
    DravoLibsRecord libs = DRAVO_LibsGet(session);
    libs.targetLibrary = targetLibrary;
    libs.calibrationLibrary = calibrationLibrary;
    libs.calibrationFile = command.calibrationFile;
    DRAVO_LibsSet(session, libs);
    DravoIdentRecord ident = DRAVO_IdentGet(session);
    ident.useCalibration = !command.calibrationFile.empty();
    DRAVO_IdentSet(session, ident);
}

DravoHandle OpenWithOptions(const Command& command) {
    DravoHandle session = DRAVO_InitDLL();
    SetInstrument(*session, command);
    SetDeconvolution(*session, command);
    SetCalibration(*session, command);
    return session;
}

int BuildCalibration(const Command& command) {
    if (command.calibrationFile.empty()) {
        Say("No Calibration FileName\n");
        return Failure;
    }
    const DravoHandle session = OpenWithOptions(command);
    // The result goes out unchanged as the exit code, with the meanings that the help text lists
    // for a calibration, so its numbers are not those of ExitCode.
    const int result = DRAVOBuildCal(*session, command.dataFile, calibrationLibrary, command.calibrationFile);
    if (result == 0)
        Say(" done\n'");
    else
        Complain(DRAVO_LastError(*session));
    return result;
}

/// Returns the path of the component report, or nothing after a failure.
std::optional<fs::path> DeconvolveFile(const Command& command) {
    // Left without a line end, so that "done" or "err" completes the line.
    Say("Running deconvolution..");
    try {
        const DravoHandle session = command.parameterFile.empty()
                                        ? OpenWithOptions(command)
                                        : DRAVO_InitDLLEx(command.parameterFile, "ON-SITE PARMS");
        DRAVO_SetResultFolder(*session, command.resultFolder);
        DRAVO_GCMSFileSet(*session, command.dataFile);
        // A negative result is thrown as an Error, so that it is reported and turned into an empty
        // result in the same place as an exception.
        if (DRAVOAnalyze(*session) < 0)
            throw Error("{}", DRAVO_LastError(*session));
        Say("done\n");
        for (const std::string& note : DRAVO_Notes(*session))
            Say(fmt::format("RunDravo: {}\n", note));
        return DRAVO_GetComponentName(*session);
    } catch (const std::exception& error) {
        Say("err\n");
        Complain(WhatFailed(error));
        return std::nullopt;
    }
}

/// A data file that a result of its own analysis would replace, such as a run called NAME.TIC, or a run that the
/// calibration would be written over, is refused before anything is read: the run would be lost.
void RefuseToReplaceTheRun(const Command& command) {
    if (command.buildCalibration != 0) {
        // A calibration file that does not exist yet makes this false, its error being dropped, so
        // a new file passes. So does an empty path, which BuildCalibration reports later.
        if (std::error_code absent; fs::equivalent(command.dataFile, command.calibrationFile, absent))
            throw UsageError("the calibration file /c:{} is the data file, which it would replace",
                             command.calibrationFile.string());
        return;
    }
    if (dravo::ResultFiles(command.dataFile, command.resultFolder).WouldReplace(command.dataFile))
        throw UsageError(
            "the data file {} would be written over by a result of its analysis; give another folder "
            "with /o:",
            command.dataFile.string());
}

}  // namespace

int RunDravoMain(std::span<const std::string> arguments) {
    Command command;
    // Made before the arguments are looked at, since the help text lists it. The handlers refer to
    // command, which must stay in place until the options are parsed.
    const std::vector<CommandOption> options = OptionsOf(command);
    if (AsksForHelp(arguments)) {
        fmt::print(help, DescribeOptions(options));
        return Success;
    }
    if (arguments.empty()) {
        Complain("no data file; see --help");
        return NoDataFile;
    }
    try {
        // The first argument is taken as the data file whatever it looks like; with "/w:12
        // run.cdf" the file is "/w:12", and run.cdf is refused as an unknown option.
        command.dataFile = arguments.front();
        ParseOptions(arguments.subspan(1), options, [](std::string_view other) {
            throw UsageError("unknown option {}: RunDravo takes one data file, its first argument", other);
        });
        RefuseToReplaceTheRun(command);
        if (command.buildCalibration == 0 && command.search.IsAskedFor()) {
            if (const auto why = command.search.WhyALibraryCannotBeSearched())
                throw UsageError("{}; nothing is analysed", *why);
        }
    } catch (const UsageError& error) {
        Complain(error.what());
        return WrongOption;
    }
    // Kept apart from the checks above because a program that cannot start has its own exit code,
    // not that of a wrong option.
    if (command.buildCalibration == 0 && command.search.IsAskedFor()) {
        if (const auto why = command.search.WhyTheProgramCannotStart()) {
            Complain(fmt::format("{}; nothing is analysed", *why));
            return CannotStart;
        }
    }

    if (command.buildCalibration != 0)
        return BuildCalibration(command);
    const std::optional<fs::path> report = DeconvolveFile(command);
    if (!report)
        return Failure;
    try {
        if (!command.search.IsAskedFor())
            return Success;
        std::string why;
        const int code = command.search.Run(*report, {}, &why);
        if (code != 0)
            Complain(why);
        return code;
    } catch (const Interrupted& interruption) {
        // An interruption brings its own exit code, and so is not reported as CannotStart.
        Complain(fmt::format("{}; the search is stopped", interruption.what()));
        return interruption.ExitCode();
    } catch (const std::exception& error) {
        // The deconvolution has succeeded by now, so this code concerns the search alone.
        Complain(WhatFailed(error));
        return CannotStart;
    }
}

}  // namespace zarnms
