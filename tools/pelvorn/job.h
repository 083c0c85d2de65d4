#pragma once

#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/search/search_options.h"

namespace zarnms::pelvorn {

/// What the unknowns are spectra of.
enum class Subject { Ei, SmallMolecules, Peptides };

/// What becomes of the peaks that deconvolution has marked as uncertain.
enum class UncertainPeaks { Dropped, Used, UsedWhereMatched };

/// All that a command line asks for.
struct Job {
    Subject subject = Subject::Ei;
    engine::SearchOptions search;
    std::filesystem::path input;
    std::filesystem::path output;
    std::vector<std::filesystem::path> libraries;
    /// The folder that holds "dbs.txt".
    std::filesystem::path root;

    int firstNumber = 1;
    int hitsPerSpectrum = 1;
    int minimumScore = 0;
    bool onlyFound = false;
    bool bestOfEachCompound = false;
    bool matchCharge = false;
    bool negativeUnlessStated = false;
    UncertainPeaks uncertainPeaks = UncertainPeaks::Dropped;
    /// The switches given that add a column to the table.
    std::set<std::string_view> columnSwitches;
};

/// Throws `UsageError`.
Job ParseJob(std::span<const std::string> arguments);

std::string Help();

}  // namespace zarnms::pelvorn
