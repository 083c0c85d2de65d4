/*
 * Turns a library's spectra into an outline indented with tabs. Each spectrum becomes a `Leaf`
 * with its headings and label, and the leaves are sorted by name and path. Both later passes rely
 * on that order, since they compare only neighbours: one tells repeated labels apart, the other
 * writes headings where the path changes.
 */
#include "engine/library/tandem_tree.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

#include "base/files.h"
#include "base/numbers.h"
#include "engine/library/library.h"

namespace zarnms::engine {
namespace {

// Also the depth of a leaf's line: headings stand behind 0 to 4 tabs, leaves behind 5.
constexpr std::size_t groupingLevels = 5;
/// The tree's reader takes lines of about a thousand bytes.
constexpr std::size_t maxLabelLength = 512;

struct Leaf {
    std::string sortName;
    std::array<std::string, groupingLevels> path;
    double energy = 0;
    int number = 0;
    std::string label;
};

// Tabs and line breaks inside a text become spaces, since they would otherwise be taken for the
// outline's own structure.
std::string Label(std::string_view text, std::string_view whenEmpty) {
    std::string label(Trim(text).empty() ? whenEmpty : Trim(text).substr(0, maxLabelLength));
    std::ranges::replace_if(label, IsSpace, ' ');
    return label;
}

Leaf LeafOf(const formats::Spectrum& spectrum) {
    // The first letter anywhere in the name counts, so "2-Butanol" is filed under "B" with the
    // sort name "B2-butanol"; a name without letters goes under "#".
    const auto letter = std::ranges::find_if(spectrum.name, IsLetter);
    const std::string initial(1, letter == spectrum.name.end() ? '#' : ToUpper(*letter));
    const std::string mz = spectrum.HasPrecursor() ? fmt::format("m/z {:.4f}", spectrum.precursorMz) : "";
    const std::string_view energy = spectrum.CollisionEnergy();
    const std::string stage = Label(spectrum.SpectrumType(), "MS2");

    Leaf leaf;
    leaf.sortName = initial + ToLower(spectrum.name);
    // With neither precursor type nor m/z, the formatted text is a lone space, which `Label` trims
    // away in favour of "No precursor".
    leaf.path = {initial, Label(spectrum.name, "Unnamed"),
                 spectrum.polarity == formats::Polarity::Positive ? "Positive ions" : "Negative ions",
                 Label(fmt::format("{} {}", spectrum.PrecursorType(), mz), "No precursor"),
                 Label(spectrum.InstrumentType(), "Unknown instrument")};
    // Starts at the first digit, so that "HCD 35" sorts as 35 and energy 5 comes before 10.
    leaf.energy = LeadingNumber<double>(std::string_view(std::ranges::find_if(energy, IsDigit), energy.end()));
    leaf.number = spectrum.idNumber;
    leaf.label = energy.empty() ? stage : fmt::format("{}; CE {}", stage, Label(energy, ""));
    return leaf;
}

}  // namespace

void WriteTandemTree(const Library& library) {
    std::vector<Leaf> leaves;
    library.ForEach([&](int, const formats::Spectrum& spectrum) { leaves.push_back(LeafOf(spectrum)); });
    std::ranges::sort(leaves, {},
                      [](const Leaf& leaf) { return std::tie(leaf.sortName, leaf.path, leaf.energy, leaf.number); });

    // Spectra of one compound, ion and instrument at the same energy, as from two laboratories, would have the same
    // label; their numbers, which the text beside the tree gives as the ID# and result tables as the Id, tell them
    // apart.
    for (auto first = leaves.begin(); first != leaves.end();) {
        const auto end = std::find_if(first, leaves.end(), [&](const Leaf& leaf) { return leaf.path != first->path; });
        std::map<std::string, int> uses;
        // Counting ends before any label changes, so the first of two equal labels is marked too:
        // "MS2; CE 20" twice becomes "MS2; CE 20; ID# 7" and "MS2; CE 20; ID# 12".
        for (auto leaf = first; leaf != end; ++leaf)
            ++uses[leaf->label];
        for (auto leaf = first; leaf != end; ++leaf) {
            if (uses[leaf->label] > 1)
                leaf->label += fmt::format("; ID# {}", leaf->number);
        }
        first = end;
    }

    std::string text;
    const Leaf* previous = nullptr;
    for (const Leaf& leaf : leaves) {
        // Finds the first heading that differs from the previous leaf's. If only the polarity
        // changes, this stops at 2, and levels 2 to 4 are written anew even where the deeper texts
        // are equal.
        std::size_t level = 0;
        while (previous != nullptr && level < groupingLevels && previous->path[level] == leaf.path[level])
            ++level;
        for (; level < groupingLevels; ++level)
            text += fmt::format("{}{}\r\n", std::string(level, '\t'), leaf.path[level]);
        text += fmt::format("{}{}\t{}\r\n", std::string(groupingLevels, '\t'), leaf.number, leaf.label);
        previous = &leaf;
    }
    // A library without spectra still gets the file, empty.
    WriteFileAtomically(library.Folder() / "tree.txt", text);
}

}  // namespace zarnms::engine
