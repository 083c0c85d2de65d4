#include "hybrun/hybrun.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

#include "base/captured_output.h"
#include "base/command_line.h"
#include "base/exit_code.h"
#include "base/files.h"
#include "base/process.h"
#include "engine/library_switch.h"
#include "hybrun/hybrid_hits.h"
#include "hybrun/mgf_split.h"

namespace zarnms {
namespace hybrun {
namespace {

constexpr int mostProcesses = 4;

enum class ExitCode { BadCommandLine = 2, CannotStart = 3, SearchFailed = 4, BadHits = 5, CannotMerge = 6 };

constexpr std::string_view usage =
    R"(usage: hybrun /s:PROGRAM /r:OPTIONS /f:SPECTRA /o:TABLE /l:LIBRARY... /t:TYPE [/n:N]

Searches the spectra in hybrid mode and adds the best hit of each to their result table.

)";

struct Settings {
    fs::path pelvorne;
    std::optional<std::vector<std::string>> searchOptions;
    fs::path baseFile;
    fs::path tsv;
    std::vector<fs::path> lib;
    int threads = 1;
    int type = -1;
};

std::vector<CommandOption> OptionsOf(Settings& settings) {
    return {
        {"/s:", "PROGRAM", "the search program", StoreText(settings.pelvorne), true},
        {"/r:", "OPTIONS", "its options, as one text",
         [&](std::string_view text) { settings.searchOptions = SplitArguments(text); }, true},
        {"/f:", "SPECTRA", "the spectra; an MGF file is shared among the processes", StoreText(settings.baseFile),
         true},
        {"/o:", "TABLE", "the result table", StoreText(settings.tsv), true},
        {"/l:", "FOLDER", "a library to search, by the path of its folder", AppendText(settings.lib)},
        {"/n:", "N", "the number of search processes, 1 to 4",
         [&](std::string_view text) {
             StoreNumber(settings.threads)(text);
             settings.threads = std::clamp(settings.threads, 1, mostProcesses);
         }},
        {"/t:", "TYPE", "1 for small molecules, 2 for peptides", StoreNumber(settings.type)},
    };
}

Settings ParseSettings(std::span<const std::string> arguments) {
    Settings settings;
    ParseOptions(arguments, OptionsOf(settings));
    if (settings.pelvorne.empty() || !settings.searchOptions || settings.baseFile.empty() || settings.tsv.empty() ||
        settings.lib.empty())
        throw UsageError("/s:, /r:, /f:, /o: and /l: must be given");
    if (std::ranges::any_of(settings.lib, &fs::path::empty))
        throw UsageError("/l: names no library");
    if (settings.type < 0 || settings.type > static_cast<int>(ResultType::Peptides))
        throw UsageError("/t: must be 1 or 2");
    return settings;
}

ChildProcess StartSearchProcess(const Settings& settings, const Piece& piece, const fs::path& output,
                                const CapturedOutput& said) {
    std::vector<std::string> arguments = *settings.searchOptions;
    for (const fs::path& library : settings.lib)
        arguments.insert(arguments.end(), {std::string(engine::LibrarySwitch(library)), library.string()});
    arguments.insert(arguments.end(), {"/OutSpecNum", fmt::to_string(piece.firstSpectrum), "/INP", piece.path.string(),
                                       "/OUTTAB", output.string()});
    return {settings.pelvorne, arguments, said.Path()};
}

/// When a start fails, the processes that run are stopped.
void SearchPieces(const Settings& settings, std::span<const Piece> pieces, std::span<const fs::path> outputs) {
    // What each process says is passed on once all have ended, a piece after the other, rather than line by line.
    const std::vector<CapturedOutput> said(pieces.size());
    std::vector<ChildProcess> processes;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        FailingWith(ExitCode::CannotStart,
                    [&] { processes.push_back(StartSearchProcess(settings, pieces[i], outputs[i], said[i])); });
    // Each is waited for, even after one has failed. An exit code that cannot be read (-1) is a failure too.
    std::optional<std::string> failure;
    const std::vector<int> codes = WaitForAll(processes);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::string words = said[i].Text();
        fmt::print("{}", words);
        if (codes[i] != 0 && !failure)
            failure = DescribeEnding(settings.pelvorne, codes[i], words);
    }
    std::fflush(stdout);
    if (failure)
        throw Error("{}", *failure);
}

void AddHybridHits(const Settings& settings) {
    const EndRequests endRequests;
    // Found only once the search had ended, a table misnamed or of another kind would have had it run for nothing.
    FailingWith(ExitCode::CannotMerge, [&] { CheckResultTable(settings.tsv); });
    // The pieces and the outputs of the searches have a folder of their own, which goes with them: beside the input, a
    // piece could have the name of another file, such as the spectra of a run called RUN_1_100, and two runs of one
    // file at once would search and delete each other's. It lies beside the table, which is replaced and so must be
    // in a folder that can be written, where the spectra may be in one that cannot, such as an archive of runs.
    const ProcessFolder work(settings.tsv.parent_path() / settings.baseFile.filename(), ".pieces");
    const std::vector<Piece> pieces = HasExtension(settings.baseFile, ".mgf")
                                          ? SplitMgf(settings.baseFile, settings.threads, work.Path())
                                          : std::vector<Piece>{{settings.baseFile}};
    std::vector<fs::path> outputs;
    for (const Piece& piece : pieces)
        outputs.push_back(work.Path() / (piece.path.filename().string() + ".tmp"));
    EndRequests::Check();
    SearchPieces(settings, pieces, outputs);
    const auto type = static_cast<ResultType>(settings.type);
    const HybridHits hits = FailingWith(ExitCode::BadHits, [&] { return ParseSearchOutputs(outputs, type); });
    // The search writes a line for each spectrum, one without a hit too, unless it is asked for the found alone. Where
    // it wrote none, the file held no spectra that it could read, and a table merged with nothing would lose the hits
    // of an earlier hybrid search to rows of 0, as if its spectra had been searched and had matched nothing.
    if (hits.empty() && std::ranges::find(*settings.searchOptions, "/OnlyFound") == settings.searchOptions->end())
        throw StepFailure(ExitCode::SearchFailed,
                          fmt::format("{} holds no spectra that the search could read", settings.baseFile.string()));
    EndRequests::Check();
    FailingWith(ExitCode::CannotMerge, [&] { MergeHybridHits(settings.tsv, hits, type); });
}

std::string_view MessageOf(ExitCode code) {
    switch (code) {
        case ExitCode::BadCommandLine: return "Command line error";
        case ExitCode::CannotStart: return "Pelvorn error";
        case ExitCode::SearchFailed: return "Processing error";
        default: return "Parsing error";
    }
}

}  // namespace
}  // namespace hybrun

int HybrunMain(std::span<const std::string> arguments) {
    using namespace hybrun;
    if (AsksForHelp(arguments)) {
        Settings unused;
        fmt::print("{}{}", usage, DescribeOptions(OptionsOf(unused)));
        return 0;
    }
    try {
        const Settings settings = FailingWith(ExitCode::BadCommandLine, [&] { return ParseSettings(arguments); });
        const std::time_t start = std::time(nullptr);
        fmt::print("Hybrid search started: {}\n", std::ctime(&start));
        std::fflush(stdout);
        AddHybridHits(settings);
        fmt::print("Hybrid search time elapsed: {} seconds\n", std::time(nullptr) - start);
        return 0;
    } catch (const std::exception& error) {
        const ExitCode code = ExitCodeOf(error, ExitCode::SearchFailed);
        SayOnStandardError(fmt::format("hybrun: {}\n", WhatFailed(error)));
        fmt::print("{}\n", MessageOf(code));
        return static_cast<int>(code);
    }
}

}  // namespace zarnms
