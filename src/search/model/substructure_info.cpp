/*
 * Gathers what a hit list tells of its unknown's make-up, and reads and writes the set of
 * substructures in use. `From` takes the estimates once; `Present` and `Absent` then filter the
 * same signed probabilities against a table, whose `selected` flags may change between calls. The
 * set's file is a count followed by its flags, so reader and writer must keep the same layout.
 */
#include "search/model/substructure_info.h"

#include <algorithm>

#include "base/binary_stream.h"
#include "base/files.h"
#include "common/engine_client/spectrum_texts.h"
#include "search/model/hit_list.h"
#include "search/model/hit_reports.h"

namespace zarnms {
namespace {

using Finding = SubstructureInfo::Finding;

/// `sign` is 1 for what is present and -1 for what is absent.
std::vector<Finding> Findings(const SubstructureInfo& info, std::span<const SubstructureEntry> table, int sign) {
    // A value of 100 is shown as 99.
    constexpr int surest = 99;
    std::vector<Finding> findings;
    for (const auto& [value, index] : info.probabilities) {
        // A probability of 0 is neither present nor absent, and an index beyond the end of the
        // table is passed over.
        if (sign * value > 0 && index < std::ssize(table) && table[index].selected)
            findings.push_back({std::min(sign * value, surest), index});
    }
    // The probabilities ascend: of -90, -20, 30 and 80, the absent ones come out as 90, 20, surest
    // first already, while the present ones come as 30, 80 and must be turned round.
    if (sign > 0)
        std::ranges::reverse(findings);
    return findings;
}

}  // namespace

SubstructureInfo SubstructureInfo::From(const CHitsCB& hits) {
    constexpr std::size_t shownWeights = 4;
    std::vector<WeightCandidate> weights = EstimateMwFromHits(hits);
    // The minimum keeps `resize` from padding a shorter list with empty candidates.
    weights.resize(std::min(weights.size(), shownWeights));
    // A double, so that the division keeps its fraction for `qRound`: 876 tenths become 88
    // percent, not 87.
    constexpr double tenthsInPercent = 10;
    for (WeightCandidate& candidate : weights)
        candidate.probability = qRound(candidate.probability / tenthsInPercent);

    const CSpectrum& unknown = hits.Search().query;
    return {.unknownName = ConvertNameByEngine(unknown->name),
            .chlorineBromine = EstimateChlorineBromine(unknown).value_or("").trimmed(),
            .weights = weights,
            .probabilities = GetSubstructureProbabilities(hits)};
}

std::vector<Finding> SubstructureInfo::Present(std::span<const SubstructureEntry> table) const {
    return Findings(*this, table, 1);
}

std::vector<Finding> SubstructureInfo::Absent(std::span<const SubstructureEntry> table) const {
    return Findings(*this, table, -1);
}

std::optional<SubstructureSet> ReadSubstructureSet(const fs::path& path) {
    const std::string bytes = ReadFile(path);
    BinaryReader reader(bytes);
    const std::string_view flags = reader.ReadBytes(reader.ReadCount(1));
    // Any byte but 0 counts as in use.
    return reader.Ok() ? std::optional(SubstructureSet(flags.begin(), flags.end())) : std::nullopt;
}

void WriteSubstructureSet(const fs::path& path, const SubstructureSet& set) {
    BinaryWriter writer;
    writer.WriteCount(set.size());
    for (const bool inUse : set)
        writer.WriteFlag(inUse);
    WriteFileAtomically(path, writer.Bytes());
}

}  // namespace zarnms
