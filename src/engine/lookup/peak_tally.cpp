/*
 * Counts, for each spectrum of a library, how many of the query's peaks it has. Each peak goes to
 * the overload for its kind, which visits the spectra that fit; the visits are gathered as flags
 * and then added to the running counts, so a spectrum gains at most one for each peak. An exact
 * mass is looked for in accurate peaks, in nominal peaks that the formula can explain and, when
 * the abundance may be 0, in the compounds' own masses.
 */
#include "engine/lookup/peak_tally.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "chem/formula.h"
#include "engine/library/library.h"
#include "engine/lookup/exact_mass_index.h"
#include "engine/lookup/fragment_mass.h"
#include "engine/lookup/peak_index.h"

namespace zarnms::engine {
namespace {

using Visit = std::function<void(int number)>;

/// How far exact masses lie from nominal ones, as a share of the mass: bromine's defect, and the excess of an alkyl.
constexpr double largestMassDefect = 0.0011;
constexpr double largestMassExcess = 0.0032;
/// Wider windows say nothing that a nominal peak does not.
constexpr double widestExactWindow = 10;

/// Nominal spectra have no exact masses, but their compound's formula tells which ones a peak can have.
void ForEachExplainedPeak(const Library& library, const AccurateQueryPeak& peak, const Visit& visit,
                          Progress& progress) {
    if (peak.mass.high - peak.mass.low > widestExactWindow)
        throw Error("the uncertainty of an exact mass is too large");
    const PeakIndex index(library, progress);
    // The nominal m/z whose exact mass can lie in the window. For 500.00 to 500.01 the quotients
    // are about 498.4 and 500.6, so 499 and 500 are tried.
    const auto first = static_cast<int>(std::ceil(peak.mass.low / (1 + largestMassExcess)));
    const auto last = static_cast<int>(std::floor(peak.mass.high / (1 - largestMassDefect)));
    for (int mz = first; mz <= last; ++mz) {
        // One answer for each formula, good for this m/z only, as the nominal mass is part of the
        // question.
        std::unordered_map<std::string_view, bool> explains;
        index.ForEachWith({NominalPeakType::Normal, mz, peak.abundance}, [&](int number) {
            const Summary* summary = library.FindSummary(number);
            // Spectra with accurate peaks have been judged by those in the step before this one.
            if (summary == nullptr || summary->hasAccuratePeaks)
                return;
            const auto [known, isNew] = explains.try_emplace(summary->Formula());
            // A formula that does not parse leaves its new entry false, so it explains no peak.
            if (const auto formula = isNew ? chem::Formula::Parse(summary->Formula()) : std::nullopt)
                known->second = HasFragment(*formula, mz, peak.mass);
            if (known->second)
                visit(number);
        });
    }
}

void ForEachWith(const Library& library, const NominalQueryPeak& peak, const Visit& visit, Progress& progress) {
    // The index goes no further than these limits, so a query beyond them would quietly miss
    // spectra.
    if (peak.type == NominalPeakType::Loss && peak.mz > maxIndexedLoss)
        throw Error("losses can be searched up to {}", maxIndexedLoss);
    if (peak.type == NominalPeakType::Rank && peak.range.high > maxIndexedRank)
        throw Error("ranks can be searched up to {}", maxIndexedRank);
    PeakIndex(library, progress).ForEachWith(peak, visit);
}

void ForEachWith(const Library& library, const AccurateQueryPeak& peak, const Visit& visit, Progress& progress) {
    ForEachWithAccuratePeak(library, peak, visit, progress);
    if (peak.type != AccuratePeakType::ExactMass)
        return;
    ForEachExplainedPeak(library, peak, visit, progress);
    // An abundance from 0 also admits a molecular ion that is too weak to be seen.
    if (peak.abundance.low <= 0)
        std::ranges::for_each(FindByExactMass(library, peak.mass, 0, progress), visit);
}

}  // namespace

int PeakTally::Add(const Library& library, const QueryPeak& peak, Progress& progress) {
    // Numbers serve as positions, hence one more than the highest. Counts so far are kept, and the
    // array never shrinks.
    peaksFound.resize(std::max(peaksFound.size(), static_cast<std::size_t>(library.HighestNumber()) + 1));
    std::vector<std::uint8_t> has(peaksFound.size());
    const Visit mark = [&](int number) { has.at(static_cast<std::size_t>(number)) = 1; };
    std::visit([&](const auto& wanted) { ForEachWith(library, wanted, mark, progress); }, peak);
    // Added only after the whole search, so a peak that throws leaves the counts as they were.
    std::ranges::transform(peaksFound, has, peaksFound.begin(), std::plus<std::uint8_t>());
    return static_cast<int>(std::ranges::count(has, 1));
}

int PeakTally::CountWithAtLeast(int peaks) const {
    return static_cast<int>(std::ranges::count_if(peaksFound, [peaks](int found) { return found >= peaks; }));
}

std::vector<int> PeakTally::SpectraWithExactly(int peaks) const {
    std::vector<int> numbers;
    // Position 0 belongs to no spectrum.
    for (std::size_t number = 1; number < peaksFound.size(); ++number) {
        if (peaksFound[number] == peaks)
            numbers.push_back(static_cast<int>(number));
    }
    return numbers;
}

}  // namespace zarnms::engine
