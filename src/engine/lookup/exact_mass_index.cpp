/*
 * Indexes each spectrum under the mass of its compound and under the isotope peaks of its formula,
 * and finds spectra by a window of such masses. One lister makes the terms both for the index file
 * and for a search, and the value kept with each mass tells the search which kind of mass it has
 * hit.
 */
#include "engine/lookup/exact_mass_index.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "chem/isotope_pattern.h"
#include "engine/api/packed_mz.h"
#include "engine/library/library.h"
#include "engine/lookup/posting_index.h"

// A term's value is the rank of an isotope peak by abundance, or 0 for the monoisotopic mass.
namespace zarnms::engine {
namespace {

constexpr int monoisotopic = 0;
constexpr int maxIsotopeCount = 16;

std::vector<IndexTerm> IsotopeTerms(std::string_view formulaText) {
    auto pattern = chem::IsotopePattern(chem::Formula::Parse(formulaText).value_or(chem::Formula()));
    // Stable, so that equally abundant peaks keep the order of the pattern and their ranks are
    // reproducible.
    std::ranges::stable_sort(pattern, std::greater(), &chem::IsotopePeak::abundance);
    std::vector<IndexTerm> terms;
    for (int rank = 1; rank <= maxIsotopeCount && rank <= std::ssize(pattern); ++rank)
        terms.push_back({EncodePackedMz(pattern[static_cast<std::size_t>(rank - 1)].mass), rank});
    return terms;
}

TermLister MassLister(const Library& /*library*/) {
    return [byFormula = std::unordered_map<std::string, std::vector<IndexTerm>>()](
               const Summary& summary, std::vector<IndexTerm>& terms) mutable {
        // Spectra with the same formula share one pattern, worked out for the first of them and
        // kept as long as the lister.
        const auto [isotopes, isNew] = byFormula.try_emplace(std::string(summary.Formula()));
        if (isNew)
            isotopes->second = IsotopeTerms(summary.Formula());
        terms.insert(terms.end(), isotopes->second.begin(), isotopes->second.end());

        const std::uint32_t key = EncodePackedMz(summary.exactMass);
        if (key != 0)
            terms.push_back({key, monoisotopic});
        // Without a formula the stated mass is all that is known of the cluster.
        if (key != 0 && isotopes->second.empty())
            terms.push_back({key, 1});
    };
}

}  // namespace

const IndexDefinition exactMassIndex = PostingDefinition<MassLister>("exactmw");

std::vector<int> FindByExactMass(const Library& library, const MassWindow& window, int isotopeCount,
                                 Progress& progress) {
    const PackedWindow keys = Pack(window);
    std::vector<int> numbers;
    PostingIndex(library, exactMassIndex, MassLister(library), progress)
        .ForEach(keys.low, keys.high, [&](int number, int rank) {
            // With a count of 3, ranks 1 to 3 pass and the monoisotopic posting does not; with 0,
            // it alone passes.
            if (rank == monoisotopic ? isotopeCount == 0 : rank <= isotopeCount)
                numbers.push_back(number);
        });
    // Postings come by mass first, so the numbers are out of order, and repeat when several peaks
    // of a compound lie in the window.
    std::ranges::sort(numbers);
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

}  // namespace zarnms::engine
