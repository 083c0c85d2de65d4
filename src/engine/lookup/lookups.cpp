/*
 * Finds spectrum numbers by formula, mass, precursor or number. Properties that the summaries hold
 * are tested in one scan of the catalogue, which gives the numbers in its order. Lists of
 * registry, compound or CAS numbers go key by key to the library's own look-ups, and the results
 * are joined in the order of the keys. Nothing is kept between calls.
 */
#include "engine/lookup/lookups.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "chem/formula.h"
#include "engine/library/library.h"

namespace zarnms::engine {
namespace {

/// The catalogue is small enough for a scan of it to serve as an index.
std::vector<int> FindInCatalogue(const Library& library, auto wanted) {
    std::vector<int> numbers;
    for (const Summary& summary : library.Catalogue()) {
        if (!summary.IsDeleted() && wanted(summary))
            numbers.push_back(summary.number);
    }
    return numbers;
}

// Joins what `find` gives for each key and drops no duplicates, so repeated keys have to be dealt
// with by the caller.
std::vector<int> FindEach(const auto& keys, auto find) {
    std::vector<int> numbers;
    for (const auto& key : keys) {
        const std::vector<int> found = find(key);
        numbers.insert(numbers.end(), found.begin(), found.end());
    }
    return numbers;
}

}  // namespace

std::vector<int> FindByFormula(const Library& library, const chem::Formula& formula) {
    const std::string text = formula.HillText();
    // An empty text would equal the empty formula of each summary that has none.
    if (text.empty())
        return {};
    if (text.size() < sizeof(Summary::formula))
        return FindInCatalogue(library, [&](const Summary& summary) { return summary.Formula() == text; });

    // The catalogue leaves out a formula that is too long for it.
    return FindInCatalogue(library, [&](const Summary& summary) {
        // Two cheap tests on the summary come first, so that only spectra of the right nominal
        // mass with no formula in the catalogue are read and parsed.
        const bool candidate = summary.Formula().empty() && summary.nominalMass == formula.NominalMass();
        const auto spectrum = candidate ? library.Read(summary.number) : std::nullopt;
        const auto own = spectrum ? chem::Formula::Parse(spectrum->formula) : std::nullopt;
        return own && own->Terms() == formula.Terms();
    });
}

std::vector<int> FindByNominalMass(const Library& library, int mass) {
    // A mass of 0 or less finds nothing, even if a summary holds that value.
    return FindInCatalogue(library, [mass](const Summary& summary) { return mass > 0 && summary.nominalMass == mass; });
}

std::vector<int> FindByPrecursor(const Library& library, const PrecursorQuery& query) {
    return FindInCatalogue(library, [&](const Summary& summary) {
        return summary.precursorMz > 0 && query.mz.Contains(summary.precursorMz) &&
               (!query.polarity || summary.polarity == static_cast<char>(*query.polarity));
    });
}

std::vector<int> FindByIds(const Library& library, const IdRanges& ids) {
    std::vector<int> numbers;
    for (const IdRange& range : ids.ranges) {
        // The cap lets a range be open-ended without a walk far past the last spectrum.
        for (int number = range.low; number <= std::min(range.high, library.HighestNumber()); ++number) {
            if (library.FindSummary(number) != nullptr)
                numbers.push_back(number);
        }
    }
    return numbers;
}

std::vector<int> FindByRegistryNumbers(const Library& library, const IdRanges& registryNumbers) {
    return FindEach(registryNumbers.ranges, [&](const IdRange& range) {
        return library.FindByRegistryNumber(static_cast<std::uint32_t>(range.low),
                                            static_cast<std::uint32_t>(range.high));
    });
}

std::vector<int> FindByCompoundIds(const Library& library, const IdRanges& compoundIds) {
    return FindEach(compoundIds.ranges,
                    [&](const IdRange& range) { return library.FindByCompoundId(range.low, range.high); });
}

std::vector<int> FindByCasNumbers(const Library& library, std::span<const std::uint32_t> casNumbers) {
    // 0 is what spectra without a number have.
    std::unordered_set<std::uint32_t> seen{0};
    return FindEach(casNumbers, [&](std::uint32_t cas) {
        // A CAS number that comes again adds nothing, and neither does 0, which is in the set from
        // the start.
        return seen.insert(cas).second ? library.FindByCas(cas) : std::vector<int>();
    });
}

std::vector<int> SpectraAfter(const Library& library, int last, int count) {
    std::vector<int> numbers;
    // The number is raised before it is looked up, so `last` itself is left out. After 5, with 8
    // the highest number and no spectrum 7, the result is 6 and 8.
    for (int number = std::max(last, 0); number < library.HighestNumber() && std::ssize(numbers) < count;) {
        if (library.FindSummary(++number) != nullptr)
            numbers.push_back(number);
    }
    return numbers;
}

}  // namespace zarnms::engine
