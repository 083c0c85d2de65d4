/*
 * Decides by number whether a library spectrum meets the constraints. Construction does the costly
 * work once: it searches the exact masses and opens the peak and text indexes if a constraint
 * needs them. After that each question goes through the catalogue summary, the texts, the peaks
 * and the formula, and stops at the first test that fails.
 */
#include "engine/constraints/constraint_filter.h"

#include <algorithm>

#include "base/text.h"
#include "chem/formula.h"
#include "engine/constraints/tandem_types.h"
#include "engine/library/library.h"
#include "engine/lookup/exact_mass_index.h"
#include "engine/lookup/peak_index.h"
#include "engine/lookup/text_index.h"

namespace zarnms::engine {
namespace {

bool Allows(const std::optional<IntRange>& range, int value) {
    return !range || range->Contains(value);
}

// An empty element list permits every element. With C and H listed, CH4O fails for its oxygen;
// with C, H and N listed, CH4 passes unless everyElement is set, since it has no nitrogen.
bool HasElements(const chem::Formula& formula, const Constraints& wanted) {
    const auto listed = [&](const chem::Formula::Term& term) {
        return std::ranges::count(wanted.elements, term.element) > 0;
    };
    const auto present = [&](int element) { return formula.Count(element) > 0; };
    const auto counted = [&](const AtomCount& atoms) { return atoms.count.Contains(formula.Count(atoms.element)); };
    return (wanted.elements.empty() || std::ranges::all_of(formula.Terms(), listed)) &&
           (!wanted.everyElement || std::ranges::all_of(wanted.elements, present)) &&
           std::ranges::all_of(wanted.atomCounts, counted);
}

}  // namespace

// Holds the constraints with the indexes opened for them. Its const methods only look things up in
// what the constructor prepared.
class ConstraintFilter::Tests {
public:
    Tests(Constraints constraints, const Library& library, Progress& progress)
        : wanted(std::move(constraints)),
          asksForPeptide(!wanted.peptide.Empty() || wanted.mobileProtons || wanted.residues),
          catalogue(library.Catalogue()) {
        if (wanted.exactMass)
            ofExactMass = FindByExactMass(library, *wanted.exactMass, wanted.isotopeCount, progress);
        if (!wanted.peaks.empty())
            peaks.emplace(library, progress);
        // Must name every constraint that AcceptsTexts checks: without the index that method
        // accepts everything, so one left out here could be silently ignored.
        if (!wanted.nameFragment.empty() || !wanted.tags.Empty() || wanted.charge || asksForPeptide)
            texts.emplace(library, progress);
    }

    /// The cheapest tests come first.
    bool Accepts(int number) const {
        // Numbers start at 1, and spectrum n lies at index n - 1 of the catalogue.
        if (number < 1 || number > std::ssize(catalogue))
            return false;
        const Summary& summary = catalogue[static_cast<std::size_t>(number - 1)];
        return !summary.IsDeleted() && AcceptsSummary(summary) && AcceptsTexts(summary) && AcceptsPeaks(summary) &&
               AcceptsFormula(summary);
    }

private:
    bool AcceptsSummary(const Summary& summary) const {
        // A mask of 0 asks for nothing. The binary search needs ofExactMass in ascending order.
        return Allows(wanted.molecularWeight, summary.nominalMass) &&
               (wanted.instrumentTypes == 0 || (wanted.instrumentTypes & InstrumentBit(summary.instrument)) != 0) &&
               (wanted.precursorTypes == 0 || PrecursorTypeMatches(summary.precursorBits, wanted.precursorTypes)) &&
               (!wanted.exactMass || std::ranges::binary_search(ofExactMass, summary.number));
    }

    bool AcceptsFormula(const Summary& summary) const {
        if (wanted.elements.empty() && wanted.atomCounts.empty())
            return true;
        // A spectrum whose formula is missing or cannot be parsed fails as soon as elements or
        // atom counts are asked for.
        const auto formula = chem::Formula::Parse(summary.Formula());
        return formula && !formula->Empty() && HasElements(*formula, wanted);
    }

    bool AcceptsTexts(const Summary& summary) const {
        if (!texts)
            return true;
        const SpectrumTexts own = texts->Of(summary.number);
        // For a negative spectrum the charge may be asked for with either sign: a stored charge of
        // 2 also meets a range from -2 to -2.
        const bool negative = summary.polarity == static_cast<char>(formats::Polarity::Negative);
        if (!Allows(wanted.charge, own.charge) && !(negative && Allows(wanted.charge, -own.charge)))
            return false;
        return (wanted.nameFragment.empty() || ContainsIgnoringCase(own.name, wanted.nameFragment)) &&
               (!asksForPeptide || AcceptsPeptide(own)) && wanted.tags.Matches(own.tags);
    }

    // A spectrum without residues is no peptide and fails whichever peptide constraint was set.
    bool AcceptsPeptide(const SpectrumTexts& own) const {
        return !own.residues.empty() && wanted.peptide.Matches(own.residues) &&
               Allows(wanted.residues, static_cast<int>(own.residues.size())) &&
               Allows(wanted.mobileProtons, MobileProtons(own.residues, own.charge));
    }

    bool AcceptsPeaks(const Summary& summary) const {
        // Abundances are measured against the base peak at first, and with relativePeaks against
        // the first wanted peak from then on.
        int reference = formats::baseAbundance;
        for (const NominalQueryPeak& peak : wanted.peaks) {
            // Compares addresses, so the loop variable has to stay a reference.
            const bool first = &peak == &wanted.peaks.front();
            // A loss is turned into the m/z it leaves: 18 from a parent at 300 is looked up at
            // 282.
            const int mz = peak.type == NominalPeakType::Loss ? ParentMz(summary) - peak.mz : peak.mz;
            const int abundance = peaks->Abundance(summary.number, mz);
            // This comes on top of the abundance test below, whereas a rank takes the place of
            // that test.
            if (peak.type == NominalPeakType::Maxmass && !peaks->IsHighest(summary.number, mz))
                return false;
            if (peak.type == NominalPeakType::Rank ? !peak.range.Contains(peaks->Rank(summary.number, mz))
                                                   : !IsWithinPercent(abundance, reference, peak.range))
                return false;
            // Set after the first peak's own test, which is therefore still made against the base
            // peak.
            if (first && wanted.relativePeaks)
                reference = abundance;
        }
        return true;
    }

    // Must stay ahead of asksForPeptide: members are initialised in this order, and that one reads
    // the constraints after they have been moved here.
    Constraints wanted;
    bool asksForPeptide;
    // A view and not a copy, so it holds only as long as the library's catalogue stays in place.
    std::span<const Summary> catalogue;
    std::vector<int> ofExactMass;
    // Empty when no peaks are wanted; AcceptsPeaks may use it unchecked because its loop then does
    // not run.
    std::optional<PeakIndex> peaks;
    std::optional<TextIndex> texts;
};

ConstraintFilter::ConstraintFilter(Constraints constraints, const Library& library, Progress& progress)
    : tests(std::make_unique<Tests>(std::move(constraints), library, progress)) {}

// Defaulted here because the unique_ptr needs the complete Tests to destroy it, and the header
// only declares that class.
ConstraintFilter::ConstraintFilter(ConstraintFilter&&) noexcept = default;
ConstraintFilter::~ConstraintFilter() = default;

// A filter that has been moved from has no tests left and must not be asked.
bool ConstraintFilter::Accepts(int number) const {
    return tests->Accepts(number);
}

}  // namespace zarnms::engine
