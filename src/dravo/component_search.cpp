/*
 * Runs an external search program on a component report and passes on what it prints. The command
 * line names the spectra to search and the table for the hits, both derived from the report's
 * path. The two checks give a reason to show the user, or nothing when they find no obstacle;
 * `Run` does not call them itself.
 */
#include "dravo/component_search.h"

#include <fmt/format.h>

#include <cstdio>

#include "base/captured_output.h"
#include "base/error.h"
#include "base/files.h"
#include "base/process.h"
#include "base/text.h"
#include "dravo/result_files.h"
#include "engine/databases/other_databases.h"
#include "engine/library/library_kind.h"
#include "engine/library_switch.h"

namespace zarnms::dravo {

std::vector<std::string> ComponentSearch::Arguments(const std::filesystem::path& report) const {
    std::vector<std::string> arguments;
    // Splits fixed text into separate arguments. Paths and other variable values are pushed whole
    // instead, so that a space in them does not break them apart.
    const auto addWords = [&](std::string_view words) {
        for (const std::string_view word : Words(words))
            arguments.emplace_back(word);
    };
    addWords("Idv /RI");
    arguments.push_back(retentionOption.empty() ? "sat15rVW" : retentionOption);
    addWords(
        "/UseUncPeaks /UseMatchUncPeaks /Prob25 /HITS 1 /MinMF 1 /OutIK /OutMaxScore /OutOtherDbs /OutZARNrn "
        "/CpdFromIK1 /COL xs /MzLimits");
    // Must directly follow the `/MzLimits` that ends the words above, as its first value; the -1
    // that comes next is the second.
    arguments.push_back(std::to_string(lowestMz));
    addWords("-1 /OutSpecNum 1 /OutChemForm /OutNumMP /UseLibAlias /LibInMem /ROOT");
    arguments.push_back(root);
    for (const std::filesystem::path& library : libraries)
        arguments.insert(arguments.end(), {std::string(engine::LibrarySwitch(library)), library});
    arguments.insert(arguments.end(), {"/INP", SpectraOf(report), "/OUTTAB", HitTableOf(report)});
    return arguments;
}

std::optional<std::string> ComponentSearch::WhyALibraryCannotBeSearched() const {
    // The search looks its references to other databases up there, and refuses a folder that is not there.
    if (const auto why = engine::WhyNoDatabaseFolder(engine::DatabaseFolder(root.string())))
        return why;
    return engine::WhyNotALibrary(libraries);
}

std::optional<std::string> ComponentSearch::WhyTheProgramCannotStart() const {
    return WhyProgramCannotStart(program);
}

// Returns the program's exit code. Its output is collected while it runs and passed on only after
// it has ended, to standard output when `log` is empty.
int ComponentSearch::Run(const std::filesystem::path& report, const std::filesystem::path& log,
                         std::string* why) const {
    const EndRequests endRequests;
    const CapturedOutput said;
    ChildProcess search(program, Arguments(report), said.Path());
    const int code = WaitForAll(std::span(&search, 1)).front();
    const std::string words = said.Text();
    if (log.empty()) {
        fmt::print("{}", words);
        std::fflush(stdout);
    } else {
        try {
            AppendToFile(log, words);
        } catch (const Error&) {
            // A log without room loses the words, as it would have lost them written by the program itself.
        }
    }
    // `why` may be null, and is left untouched when the code is 0.
    if (why && code != 0)
        *why = DescribeEnding(program, code, words);
    return code;
}

}  // namespace zarnms::dravo
