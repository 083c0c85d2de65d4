#include "runkelpa/runkelpa.h"

#include <fmt/format.h>

#include <cstdio>
#include <initializer_list>
#include <optional>

#include "base/captured_output.h"
#include "base/command_line.h"
#include "base/exit_code.h"
#include "base/files.h"
#include "base/process.h"
#include "base/scratch_file.h"
#include "dravo/signal/recording.h"
#include "engine/library/library_kind.h"
#include "formats/mgf.h"
#include "formats/result_name.h"
#include "formats/runs/run_file.h"
#include "runkelpa/command_file.h"
#include "runkelpa/run_columns.h"
#include "runkelpa/tandem_run.h"

namespace zarnms {
namespace kelpa {
namespace {

constexpr std::string_view usage = "usage: RunKelpa COMMAND_FILE RUN OUTPUT_FOLDER";
constexpr std::string_view help = R"(
Identifies the MS/MS spectra of an LC-MS/MS run (mzML, mzXML or mzData). The folder gets the total-ion chromatogram
NAME.TIC, the spectra NAME.mgf and the table NAME.tsv: the hits of the search that COMMAND_FILE holds, with the
chromatographic peak of each precursor. NAME is the run's file name up to its first dot.
)";

TandemRun ReadTandemRun(const fs::path& path) {
    using enum formats::RunError::Cause;
    try {
        return AnalyzeRun(path);
    } catch (const formats::RunError& error) {
        throw StepFailure(error.cause == NotFound      ? ExitCode::DataNotFound
                          : error.cause == Unsupported ? ExitCode::DataUnsupported
                                                       : ExitCode::DataDamaged,
                          error.what());
    }
}

/// A run or a command file that one of the results would replace, such as a run called NAME.TIC, is refused before
/// anything is written: it would be lost.
void RefuseToReplace(std::initializer_list<fs::path> inputs, const std::string& base) {
    for (const std::string_view extension : {".TIC", ".mgf", ".tsv", ".log", ".mgf.hits"}) {
        const std::string result = base + std::string(extension);
        for (const fs::path& input : inputs) {
            if (std::error_code absent; fs::equivalent(input, result, absent))
                throw StepFailure(ExitCode::BadInput,
                                  fmt::format("{} would be written over by a result of the analysis; give another "
                                              "output folder",
                                              input.string()));
        }
    }
}

/// Writes the chromatogram and the spectra beside their targets, and only then puts them in place, so that a full disk
/// leaves the results of an earlier analysis whole. Their table goes first, since it would not fit the new spectra.
void WriteSpectra(const std::string& base, const TandemRun& run) {
    using enum ExitCode;
    std::optional<AtomicFile> chromatogram;
    std::optional<AtomicFile> spectra;
    FailingWith(CannotWriteTic, [&] {
        chromatogram.emplace(base + ".TIC").Write(formats::ToTic(run.tic));
        chromatogram->Flush();
    });
    FailingWith(CannotWriteMgf, [&] {
        spectra.emplace(base + ".mgf");
        for (const TandemSpectrum& spectrum : run.spectra)
            spectra->Write(formats::ToMgf(spectrum.scan));
        spectra->Flush();
    });
    // A signal that would end the program while the files are replaced waits until they are one set again.
    const HeldEndSignals heldUntilOneSet;
    std::optional<SetAsideFile> earlierTable;
    std::optional<SetAsideFile> earlierSpectra;
    FailingWith(CannotDeleteTable, [&] { earlierTable.emplace(base + ".tsv"); });
    // The earlier spectra, by which a run is known, go before the new chromatogram takes its place, and the new ones
    // come last: a run ended between the two would otherwise leave a new chromatogram beside the earlier spectra,
    // which would pass for one set. Until the new chromatogram is in place, the earlier files can come back.
    FailingWith(CannotWriteMgf, [&] {
        try {
            earlierSpectra.emplace(base + ".mgf");
        } catch (const Error&) {
            earlierTable->Restore();
            throw;
        }
    });
    FailingWith(CannotWriteTic, [&] {
        try {
            chromatogram->Commit();
        } catch (const Error&) {
            if (!chromatogram->Replaced()) {
                earlierSpectra->Restore();
                earlierTable->Restore();
            }
            throw;
        }
    });
    try {
        spectra->Commit();
    } catch (const Error& error) {
        std::error_code ignored;
        fs::remove(base + ".TIC", ignored);
        throw StepFailure(CannotWriteMgf, error.what());
    }
}

/// Returns the table. It is written under another name, since it would pass for the result without its run columns.
std::string Search(SearchCommand command, const fs::path& spectra) {
    const ScratchFile table(spectra.string() + ".hits");
    table.Remove();
    command.arguments.insert(command.arguments.end(), {"/INP", spectra.string(), "/OUTTAB", table.Path().string()});
    const EndRequests endRequests;
    const CapturedOutput said;
    ChildProcess search(command.program, command.arguments, said.Path());
    const int code = WaitForAll(std::span(&search, 1)).front();
    const std::string words = said.Text();
    fmt::print("{}", words);
    std::fflush(stdout);
    if (code != 0)
        throw Error("{}", DescribeEnding(command.program, code, words));
    return ReadFile(table.Path());
}

/// A library or a folder of dbs.txt that is not there, or a program that cannot be started, is found before anything is
/// written: the search would fail only once the new spectra had replaced the earlier ones, and the earlier table of
/// hits had gone with them.
void RefuseASearchThatCannotBeMade(const SearchCommand& command) {
    using enum ExitCode;
    FailingWith(BadInput, [&] {
        if (const auto why = engine::WhyNotALibrary(LibrariesOf(command)))
            throw Error("{}; nothing is analysed", *why);
        if (const auto why = WhyNoDatabaseFolder(command))
            throw Error("{}; nothing is analysed", *why);
    });
    FailingWith(SearchFailed, [&] {
        if (const auto why = WhyProgramCannotStart(command.program))
            throw Error("{}; nothing is analysed", *why);
    });
}

void Identify(const fs::path& commandFile, const fs::path& data, const fs::path& folder) {
    using enum ExitCode;
    const SearchCommand command = FailingWith(BadInput, [&] { return ReadCommandFile(commandFile); });
    const TandemRun run = ReadTandemRun(data);
    if (run.spectra.empty() && run.tandemScansWithoutPoints > 0) {
        throw StepFailure(NoTandemSpectra, fmt::format("{} holds no MS/MS spectra: its MS/MS scans hold no points ({})",
                                                       data.string(), run.tandemScansWithoutPoints));
    }
    if (run.spectra.empty())
        throw StepFailure(NoTandemSpectra, data.string() + " holds no MS/MS spectra");

    const std::string base = folder / formats::TandemResultName(data);
    RefuseToReplace({data, commandFile}, base);
    FailingWith(CannotCreateFolder, [&] {
        std::error_code error;
        if (fs::exists(folder, error) && !fs::is_directory(folder, error))
            throw Error("the folder of results {} is a file", folder.string());
        fs::create_directories(folder, error);
        if (error)
            throw Error("cannot make the folder of results {}: {}", folder.string(), error.message());
    });
    RefuseASearchThatCannotBeMade(command);
    WriteSpectra(base, run);

    const std::string found = FailingWith(SearchFailed, [&] { return Search(command, base + ".mgf"); });
    const auto hits = FailingWith(BadHitTable, [&] { return formats::ResultTable(found); });
    if (hits.rows.empty())
        throw StepFailure(NoHits, "the search identified no spectrum");
    const std::string table = FailingWith(BadHitTable, [&] { return WithRunColumns(hits, run.spectra); });
    FailingWith(CannotWriteTable, [&] { WriteFileAtomically(base + ".tsv", table); });
    fmt::print("RunKelpa: {} MS/MS spectra in {}.tsv\n", run.spectra.size(), base);
    for (const std::string& note : run.reading.Notes())
        fmt::print("RunKelpa: {}\n", note);
    if (run.scansOutOfOrder > 0)
        fmt::print("RunKelpa: {}\n", dravo::OutOfTimeOrderNote(run.scansOutOfOrder));
}

}  // namespace
}  // namespace kelpa

int RunKelpaMain(std::span<const std::string> arguments) {
    if (AsksForHelp(arguments)) {
        fmt::print("{}\n{}", kelpa::usage, kelpa::help);
        return 0;
    }
    try {
        if (arguments.size() != 3)
            throw StepFailure(kelpa::ExitCode::BadInput, kelpa::usage);
        kelpa::Identify(arguments[0], arguments[1], arguments[2]);
        return 0;
    } catch (const std::exception& error) {
        SayOnStandardError(fmt::format("RunKelpa: {}\n", WhatFailed(error)));
        return static_cast<int>(ExitCodeOf(error, kelpa::ExitCode::Unexpected));
    }
}

}  // namespace zarnms
