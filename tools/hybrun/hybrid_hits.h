#pragma once

#include <filesystem>
#include <map>
#include <span>
#include <string>

namespace zarnms::hybrun {

/// Numbered as on the command line.
enum class ResultType { Ei, SmallMolecules, Peptides };

/// The fields of a spectrum's best hybrid hit, as the search program wrote them.
struct HybridHit {
    std::string score{};
    std::string deltaMass{};
    std::string formula{};
    std::string precursorType{};
    std::string instrumentType{};
    std::string name{};
    std::string library{};
    std::string id{};
    std::string formulaChange{};
    std::string formulaChangePercent{};
};

/// By the spectrum's number.
using HybridHits = std::map<int, HybridHit>;

/// Throws `Error` for a table that cannot be read or lacks a column, and for a spectrum with two hits.
HybridHits ParseSearchOutputs(std::span<const std::filesystem::path> outputs, ResultType type);

/// Throws `Error` for a table that cannot be read, ends in the middle of a line, or whose header does not number the
/// spectra, as the merge would.
void CheckResultTable(const std::filesystem::path& table);

/// Replaces a result table by one with the hits in further columns, in the place of those of an earlier hybrid search.
/// Throws `Error` and leaves the table as it was.
void MergeHybridHits(const std::filesystem::path& table, const HybridHits& hits, ResultType type);

}  // namespace zarnms::hybrun
