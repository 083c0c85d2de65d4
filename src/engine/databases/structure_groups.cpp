/*
 * Turns the embedded table of structure groups into one list, made at first use, and describes
 * molecules by how often each group occurs in them. A group goes by its position in that list:
 * weights, pattern counts and the entries of a vector all use it as their index. Vectors that were
 * saved under another order of the table would therefore mean other groups.
 */
#include "engine/databases/structure_groups.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/files.h"
#include "base/numbers.h"
#include "chem/group_matcher.h"
#include "engine/tables.h"

namespace zarnms::engine {

std::span<const StructureGroup> StructureGroups() {
    static const std::vector<StructureGroup> groups = [] {
        std::vector<StructureGroup> all;
        // A row without a pattern or a readable weight throws here, at the first use of the
        // groups; only the description may be missing.
        for (const auto& row : TableRows(embedded::structureGroups)) {
            all.push_back({std::string(row[0]), std::string(row.at(1)), ParseNumber<float>(row.at(2)).value(),
                           std::string(row.size() > 3 ? row[3] : "")});
        }
        return all;
    }();
    return groups;
}

int GetNumGroups() {
    return static_cast<int>(StructureGroups().size());
}

std::vector<float> GetWeights(const std::filesystem::path& weightsFile) {
    const std::span<const StructureGroup> groups = StructureGroups();
    std::vector<float> weights;
    for (const StructureGroup& group : groups)
        weights.push_back(group.weight);

    // An unreadable file counts as an empty one, which leaves the table's weights as they are.
    const std::string text = TryReadFile(weightsFile).value_or("");
    for (const auto& row : TableRows(text)) {
        const auto group = std::ranges::find(groups, row[0], &StructureGroup::name);
        const auto weight = row.size() > 1 ? ParseNumber<float>(row[1]) : std::nullopt;
        // Unknown names and unreadable weights are passed over. A weight of 1.5 becomes 1, and of
        // two lines for one group the later wins.
        if (group != groups.end() && weight)
            weights[group - groups.begin()] = std::clamp(*weight, 0.0f, 1.0f);
    }
    return weights;
}

void WriteDefaultWeights(const std::filesystem::path& weightsFile) {
    std::string text = "# The weight, 0 to 1, of each structure group in the structure similarity search.\r\n";
    for (const StructureGroup& group : StructureGroups())
        text += fmt::format("{}\t{}\r\n", group.name, group.weight);
    WriteFileAtomically(weightsFile, text);
}

GroupVector CalculateUVector(const chem::Molecule& molecule) {
    // The patterns are prepared once, in the order of the table, so that `counts[i]` belongs to
    // group i.
    static const chem::GroupMatcher matcher([] {
        std::vector<std::string> patterns;
        for (const StructureGroup& group : StructureGroups())
            patterns.push_back(group.smarts);
        return patterns;
    }());
    const std::vector<int> counts = matcher.Count(molecule);
    GroupVector vector;
    for (std::size_t group = 0; group < counts.size(); ++group) {
        // Only groups that occur are stored: counts of 0, 2, 0, 1 become the pairs (1, 2) and (3,
        // 1).
        if (counts[group] > 0)
            vector.push_back({static_cast<std::uint16_t>(group), static_cast<std::uint16_t>(counts[group])});
    }
    return vector;
}

}  // namespace zarnms::engine
