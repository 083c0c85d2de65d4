#include "pelvorn/pelvorn.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

#include "base/command_line.h"
#include "base/exit_code.h"
#include "base/files.h"
#include "base/parallel.h"
#include "base/process.h"
#include "base/text.h"
#include "formats/search_log.h"
#include "formats/spectrum_file.h"
#include "pelvorn/batch_search.h"
#include "pelvorn/job.h"

namespace zarnms {
namespace pelvorn {
namespace {

/// Keeps all cores busy, and the memory independent of the input's length.
constexpr std::size_t spectraPerBatch = 2048;

/// An empty file is the result of a run in which nothing was found.
formats::SpectrumFile OpenInput(const fs::path& path) {
    formats::SpectrumFile file(path);
    if (file.Count() == 0 && !Trim(ReadFile(path)).empty())
        throw Error("{} holds no spectra", path.string());
    return file;
}

/// A malformed entry fails the job: the file is most likely cut short, and a table of the rest would look whole.
formats::Spectrum ReadUnknown(const formats::SpectrumFile& file, std::size_t index, const Job& job) {
    try {
        formats::Spectrum unknown = file.Read(index, {.requirePeaks = false});
        PrepareUnknown(unknown, job);
        return unknown;
    } catch (const Error& error) {
        throw Error("{}:{}: {}", job.input.string(), file.LineOf(index), error.what());
    }
}

/// Why a table has no hit for any spectrum, where the libraries hold none that the search could score: the user would
/// otherwise take it for spectra that matched too poorly.
std::string NothingToCompare(const Job& job, const BatchSearch& search) {
    const std::size_t spectra = search.Searched();
    // Such as EI spectra, or an MGF file without PEPMASS lines: no library would have helped.
    if (job.subject != Subject::Ei && search.WithoutPrecursor() == spectra) {
        return fmt::format("none of the {} spectra states a precursor m/z, which an MS/MS search needs, {}", spectra,
                           formats::nothingIdentifiedEnding);
    }
    if (job.search.type == engine::SearchType::Tandem) {
        return fmt::format(
            "the libraries hold no spectrum {}within the precursor tolerance of any of the {} spectra, {}",
            job.search.matchIonMode ? "of the same polarity " : "", spectra, formats::nothingIdentifiedEnding);
    }
    return fmt::format("the libraries hold no spectrum that the search could compare with any of the {} spectra, {}",
                       spectra, formats::nothingIdentifiedEnding);
}

void Run(const Job& job) {
    // The first signal stops the search after the spectra at hand, so that the table being written is cleared away
    // rather than left as a hidden file beside the target. A second one ends the program at once.
    StopCleanlyAtFirstSignal("Pelvorn64");
    if (std::error_code absent; fs::equivalent(job.input, job.output, absent))
        throw UsageError("/OUTTAB {} is the file of /INP, whose spectra the table would replace", job.output.string());
    const formats::SpectrumFile file = OpenInput(job.input);
    const BatchSearch search(job);
    const TableLayout layout(job);
    if (const auto note = search.OtherDatabasesNote())
        fmt::print("Pelvorn64: {}\n", *note);

    AtomicFile table(job.output);
    table.Write(layout.Header());
    for (std::size_t first = 0; first < file.Count(); first += spectraPerBatch) {
        if (IsAskedToStop()) {
            throw Error("interrupted after {} of the {} spectra; no table was written, {} is as it was", first,
                        file.Count(), job.output.string());
        }
        std::vector<std::string> texts(std::min(spectraPerBatch, file.Count() - first));
        ParallelFor(texts.size(), [&](std::size_t i) {
            const formats::Spectrum unknown = ReadUnknown(file, first + i, job);
            for (const TableLine& line : search.Identify(job.firstNumber + static_cast<long long>(first + i), unknown))
                texts[i] += layout.Format(line);
        });
        for (const std::string& text : texts)
            table.Write(text);
    }
    table.Commit();
    fmt::print("Pelvorn64: {} spectra searched\n", file.Count());
    if (search.Searched() > 0 && search.WithoutCandidates() == search.Searched())
        fmt::print("Pelvorn64: {}\n", NothingToCompare(job, search));
    // As in a file of structures, which reads as entries without peaks: its table, a line without a hit for each,
    // looked like one of spectra that had matched nothing.
    if (file.Count() > 0 && search.Searched() == 0) {
        fmt::print("Pelvorn64: none of the {} entries of {} has a peak that the search could use, {}\n", file.Count(),
                   job.input.filename().string(), formats::nothingIdentifiedEnding);
    }
}

}  // namespace
}  // namespace pelvorn

int PelvornMain(std::span<const std::string> arguments) {
    if (AsksForHelp(arguments)) {
        fmt::print("{}", pelvorn::Help());
        return 0;
    }
    try {
        pelvorn::Run(pelvorn::ParseJob(arguments));
        return 0;
    } catch (const UsageError& error) {
        SayOnStandardError(fmt::format("Pelvorn64: {}; see --help\n", error.what()));
        return exitUsage;
    } catch (const std::exception& error) {
        SayOnStandardError(fmt::format("Pelvorn64: {}\n", WhatFailed(error)));
        return exitFailure;
    }
}

}  // namespace zarnms
