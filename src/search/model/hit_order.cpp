/*
 * Turns a column and a direction into a comparison of two hit groups. HitOrder chooses a key, a
 * value worked out from one group, and By wraps it into the order; text keys pass through ByText
 * first, and engine score columns through ByExtraValue. Keys are worked out anew at each
 * comparison, from the search and the libraries as they are then.
 */
#include "search/model/hit_order.h"

#include <utility>

#include "common/text/number_text.h"
#include "common/text/peptide_names.h"
#include "common/text/words.h"
#include "search/model/hit_cells.h"

namespace zarnms {
namespace {

using Order = CHitGroupList::GroupOrder;

template <typename Key, typename Less = std::less<>>
Order By(Key key, bool descending, Less less = {}) {
    return [=](const CHitGroup& a, const CHitGroup& b) {
        // Descending swaps the arguments instead of negating the result, so equal keys compare
        // false both ways, as a sort requires.
        return descending ? less(key(b), key(a)) : less(key(a), key(b));
    };
}

template <typename Key>
Order ByText(Key key, bool descending) {
    // Names that differ only in ASCII case tie.
    return By(key, descending, [](const QString& a, const QString& b) { return CompareIgnoringAsciiCase(a, b) < 0; });
}

Order ByExtraValue(const SearchDescription& search, HitColumn column, bool descending) {
    const auto value = [&search, column](const CHitGroup& g) { return search.ExtraValue(g, column); };
    if (!HasPeakStatistics(search, column)) {
        return By(value, descending);
    }
    const auto key = [=](const CHitGroup& g) {
        // The first peak statistic decides and the value breaks ties. A group without a value
        // counts as 0, and its statistics are not looked up.
        return std::pair(value(g) ? PeakStatistics(g, column)[0] : 0, value(g));
    };
    return By(key, false);
}

}  // namespace

// The order refers to the search and the libraries without copying them, so both must outlive it.
Order HitOrder(const SearchDescription& search, const CLibraryList& libraries, HitColumn column, bool descending) {
    using enum HitColumn;
    using Group = const CHitGroup&;
    const auto libraryRi = [&search](Group g) { return search.LibraryRi(g); };
    const auto hybridText = [column](Group g) { return HybridText(g, column); };
    switch (column) {
        case Library:
            return ByText([&libraries](Group g) { return libraries.GetSourceName(g.hit.locator); }, descending);
        case Name: return ByText([](Group g) { return g.Head().name; }, descending);
        case Match:
        case ReverseMatch:
        case Score4:
        case Score5:
        case Distance:
        case DotProduct: return By([column](Group g) { return MatchFactor(g, column); }, descending);
        case Probability: return By([](Group g) { return g.Scores().probability; }, descending);
        case Synonyms: return By([](Group g) { return std::pair(g.synonymCount, g.flagCount); }, descending);
        case PrecursorType: return ByText([](Group g) { return g.tandem.texts.precursorType; }, descending);
        case InstrumentType: return ByText([](Group g) { return g.tandem.texts.instrumentType; }, descending);
        case Energy: return By([](Group g) { return g.tandem.energy; }, descending);
        case Modifications: return By([](Group g) { return g.modifications; }, descending, IsModificationBefore);
        case MolecularWeight: return By([](Group g) { return g.Head().molecularWeight; }, descending);
        case Formula: return ByText([](Group g) { return g.Head().formula; }, descending);
        case PredictedFormula:
        case FormulaDifference: return ByText(hybridText, descending);
        case RdbDifference:
        case HybridRiDifference:
        // Compared as numbers, 100 ranks above 20, where text would put it below. The local helper
        // is captured by copy, as the order outlives this call.
        case EstimatedRi: return By([=](Group g) { return LeadingInt(hybridText(g)); }, descending);
        case RelativeFormulaPercent: return By([=](Group g) { return LeadingReal(hybridText(g)); }, descending);
        case LibraryRi: return By(libraryRi, descending);
        // The key is the library RI itself with the direction turned: descending puts 900 before
        // 1200.
        case RiDifference: return By(libraryRi, !descending);

        // A first click on these two brings the smallest value to the top.
        case MassError: return By([&search](Group g) { return search.MassErrorPpm(g); }, !descending);
        case MwFromRi:
            return By(
                [&search](Group g) {
                    const bool known = search.ExtraValue(g, LibraryRi).has_value();
                    return known ? search.WeightFromRi(g.Head().molecularWeight, search.LibraryRi(g)) : 0;
                },
                !descending);

        // Hits in equally many databases stand by their synonyms, fewest first, in either direction.
        case Databases:
            return By(
                [descending](Group g) {
                    // Descending swaps the whole pair, and the minus sign undoes that for the
                    // synonyms: with 3 databases each, 2 and 5 synonyms give (3, -2) and (3, -5),
                    // so 2 still comes first.
                    return std::pair(LeadingInt(g.Head().otherDatabases),
                                     descending ? -g.synonymCount : g.synonymCount);
                },
                descending);
        // An empty order marks a column that cannot be sorted by; test for it before calling.
        default: return column >= FirstEngineScore ? ByExtraValue(search, column, descending) : nullptr;
    }
}

}  // namespace zarnms
