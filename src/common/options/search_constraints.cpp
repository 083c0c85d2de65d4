/*
 * Decides which of the user's constraints count in a given search and packs them into the block of
 * fixed fields that the engine takes. AppliesTo and Describe share the verdicts of Acting, while
 * ActingOn and ToEngineBlock apply the rules for search kind and program mode themselves, so a
 * change to such a rule has to be made in each of them. The use flag of a search kind is read by
 * AppliesTo alone: ActingOn and ToEngineBlock work on the constraints whether or not that flag is
 * set.
 */
#include "common/options/search_constraints.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "base/code_page.h"
#include "base/fixed_text.h"
#include "common/options/other_search_options.h"
#include "common/text/number_text.h"
#include "engine/api/constraint_block.h"
#include "platform/messages.h"

namespace zarnms {
namespace {

/// The constraints that are switched on and say something, for one kind of search in a program mode.
struct Acting {
    // A ticked constraint counts only if it can narrow something: the full mass range, an empty
    // text or list and a mask of 0 do not. The three number ranges count as soon as they are
    // active, even with blank texts. The exact mass has no verdict here because AppliesTo accepts
    // a value that cannot be read, while Describe wants a valid one.
    Acting(const CSearchConstraints& c, SearchKind kind, ProgramMode mode)
        : mw(c.mwActive && (c.minMw != 1 || c.maxMw != maxOptionMass) && CSearchConstraints::TakesMwRange(kind)),
          name(c.nameActive && !c.nameFragment.isEmpty()),
          elements(c.elementsActive && !c.elements.empty() && kind != SearchKind::Formula),
          elementCounts(c.elementCountsActive && !c.elementCounts.empty() && kind != SearchKind::Formula),
          peaks(c.peaksActive && !c.peaks.empty()),
          tags(c.tagsActive && !c.tags.isEmpty()),
          peptide(ForTandem(mode) &&
                  ((c.peptideSequenceActive && !c.peptideSequence.isEmpty()) || c.protons.active || c.residues.active)),
          charge(ForTandem(mode) && c.charge.active),
          instrumentTypes(ForTandem(mode) && c.instrumentTypesActive && c.instrumentTypes != 0),
          precursorTypes(ForTandem(mode) && c.precursorTypesActive && c.precursorTypes != 0) {}

    /// Whether the engine is sent the constraints of tandem spectra.
    static bool ForTandem(ProgramMode mode) { return mode != ProgramMode::Ei; }

    bool mw;
    bool name;
    bool elements;
    bool elementCounts;
    bool peaks;
    bool tags;
    // One verdict for sequence, mobile protons and residues: any of them is enough.
    bool peptide;
    bool charge;
    bool instrumentTypes;
    bool precursorTypes;
};

constexpr std::int32_t largest = std::numeric_limits<std::int32_t>::max();
// Stands for no limit on a number range. It starts at the smallest integer rather than at 0 so
// that negative values pass as well.
constexpr EngineRange openRange{std::numeric_limits<std::int32_t>::min(), largest};

// The lists in memory have no limit of their own, so the count is cut here: of 12 elements the
// first 10 are sent.
int Listed(const auto& list) {
    return std::min(static_cast<int>(list.size()), CSearchConstraints::maxListed);
}

// Fills both bytes and adds no terminating zero: "C" is stored as C and a space, "Cl" as it
// stands. The padding comes first because copy() would leave the second byte of a short symbol
// untouched.
void PutSymbol(char (&field)[2], const QString& symbol) {
    ToCp1252(symbol.leftJustified(sizeof field)).copy(field, sizeof field);
}

/// A cut text would silently ask for something else, so a long one is refused.
bool PutText(std::span<char> field, const std::string& text, int maxLength, const char* constraint) {
    // The length is that of the converted text in bytes. The helper compares the unsigned size
    // with the signed limit by value.
    if (std::cmp_less_equal(text.size(), maxLength))
        return SetFieldText(field, text);
    ShowError(Sprintf("the constraint \"%s\" is longer than %d characters.", constraint, maxLength));
    return false;
}

EngineRange ToEngineRange(const RangeConstraint& range) {
    if (!range.active)
        return openRange;
    const bool exact = range.mode == RangeMode::Exact;
    const int first = LeadingInt(exact ? range.exact : range.low);
    const int second = LeadingInt(exact ? range.exact : range.high);
    // The typed bounds may come in either order: low 5 and high 2 give 2 to 5. In exact mode both
    // numbers come from the same text, so 3 gives 3 to 3.
    return {std::min(first, second), std::max(first, second)};
}

// Writes nothing for a list that is switched off and relies on the block having been cleared, so
// that its count stays 0. The modes are sent as their enum numbers, which ties the order of the
// enumerators to the engine.
void PutElements(const CSearchConstraints& c, EngineConstraintBlock& block) {
    if (c.elementsActive) {
        block.presentMode = static_cast<std::int32_t>(c.elementsMode);
        block.presentCount = Listed(c.elements);
        for (int i = 0; i < block.presentCount; ++i)
            PutSymbol(block.presentSymbols[i], c.elements[i]);
    }
    if (c.elementCountsActive) {
        block.elementCount = Listed(c.elementCounts);
        for (int i = 0; i < block.elementCount; ++i) {
            const ElementCount& entry = c.elementCounts[static_cast<std::size_t>(i)];
            PutSymbol(block.elementSymbols[i], entry.symbol);
            block.elementRelations[i] = static_cast<char>(entry.relation);
            block.elementValues[i] = entry.count;
        }
    }
}

// Entry i of the four arrays describes one peak. The order of the list must be kept, since in
// relative mode the first peak is the reference for the others.
void PutPeaks(const CSearchConstraints& c, EngineConstraintBlock& block) {
    block.peaksMode = static_cast<std::int32_t>(c.peaksMode);
    block.peakCount = Listed(c.peaks);
    for (int i = 0; i < block.peakCount; ++i) {
        const PeakConstraint& peak = c.peaks[static_cast<std::size_t>(i)];
        block.peakLowest[i] = peak.lowest;
        block.peakHighest[i] = peak.highest;
        block.peakMz[i] = peak.mz;
        block.peakTypes[i] = static_cast<char>(peak.type);
    }
}

void PutTandemNumbers(const CSearchConstraints& c, EngineConstraintBlock& block) {
    // A mask that is switched off is sent as 0, the value that Acting also takes as no constraint.
    block.instrumentTypes = static_cast<std::int32_t>(c.instrumentTypesActive ? c.instrumentTypes : 0);
    block.precursorTypes = static_cast<std::int32_t>(c.precursorTypesActive ? c.precursorTypes : 0);
    block.charge = ToEngineRange(c.charge);
    block.mobileProtons = ToEngineRange(c.protons);
    block.residues = ToEngineRange(c.residues);
}

// A text that is switched off becomes an empty one, which fits any field. The chain stops at the
// first text that is too long, so the user gets one message even if several are.
bool PutTexts(const CSearchConstraints& c, EngineConstraintBlock& block, bool tandem) {
    const std::string name = c.nameActive ? Utf8ToStoredName(c.nameFragment.toStdString()) : "";
    const std::string tags = c.tagsActive ? ToCp1252(c.tags) : "";
    const std::string sequence = tandem && c.peptideSequenceActive ? ToCp1252(c.peptideSequence) : "";
    return PutText(block.nameFragment, name, c.maxNameFragmentLength, "Name Fragment") &&
           PutText(block.tags, tags, c.maxTagsLength, "Tags in Comment") &&
           PutText(block.peptideSequence, sequence, c.maxPeptideSequenceLength, "Peptide Sequence");
}

// Returns a pointer to member so that the const and the non-const UseFlagFor can share one switch.
// A new search kind that should use constraints needs a case here, or it gets no flag and
// AppliesTo denies it.
bool CSearchConstraints::*UseFlagMember(SearchKind kind) {
    switch (kind) {
        case SearchKind::Spectrum:
        case SearchKind::Structure: return &CSearchConstraints::useInLibrarySearch;
        case SearchKind::Formula: return &CSearchConstraints::useInFormulaSearch;
        case SearchKind::NominalMass: return &CSearchConstraints::useInMwSearch;
        case SearchKind::AnyPeaks: return &CSearchConstraints::useInAnyPeaksSearch;
        case SearchKind::Sequential: return &CSearchConstraints::useInSequentialSearch;
        case SearchKind::ExactMass: return &CSearchConstraints::useInExactMassSearch;
        case SearchKind::Precursor: return &CSearchConstraints::useInPrecursorSearch;
        default: return nullptr;
    }
}

}  // namespace

bool* CSearchConstraints::UseFlagFor(SearchKind kind) {
    const auto member = UseFlagMember(kind);
    return member ? &(this->*member) : nullptr;
}

const bool* CSearchConstraints::UseFlagFor(SearchKind kind) const {
    const auto member = UseFlagMember(kind);
    return member ? &(this->*member) : nullptr;
}

bool CSearchConstraints::TakesMwRange(SearchKind kind) {
    // A precursor search is the one kind that takes an exact mass but no range of whole masses.
    return TakesExactMass(kind) && kind != SearchKind::Precursor;
}

bool CSearchConstraints::TakesExactMass(SearchKind kind) {
    return kind != SearchKind::Formula && kind != SearchKind::NominalMass && kind != SearchKind::ExactMass;
}

bool CSearchConstraints::AppliesTo(SearchKind kind, ProgramMode mode) const {
    const bool* use = UseFlagFor(kind);
    // Ends here both for a kind without a flag and for one whose flag is off.
    if (!use || !*use)
        return false;
    const Acting acts(*this, kind, mode);
    if (acts.mw || acts.name || acts.elements || acts.elementCounts || acts.peaks || acts.tags || acts.peptide ||
        acts.charge || acts.instrumentTypes || acts.precursorTypes)
        return true;
    // An exact mass that the engine cannot read applies too, so that the search is refused rather than run without it.
    return TakesExactMass(kind) && exactMassActive && !exactMass.value.isEmpty();
}

bool CSearchConstraints::IsExactMassValid() const {
    return exactMassActive && exactMass.GetMassWindow();
}

// Only the active flags are cleared; the typed values stay in the copy. A formula search in EI
// mode, for example, loses the masses, the elements and everything tandem, but keeps name, peaks
// and tags as they were.
CSearchConstraints CSearchConstraints::ActingOn(SearchKind kind, ProgramMode mode) const {
    CSearchConstraints acting = *this;
    acting.mwActive = mwActive && TakesMwRange(kind);
    acting.exactMassActive = exactMassActive && TakesExactMass(kind);
    if (kind == SearchKind::Formula)
        acting.elementsActive = acting.elementCountsActive = false;
    if (!Acting::ForTandem(mode)) {
        acting.peptideSequenceActive = acting.instrumentTypesActive = acting.precursorTypesActive = false;
        acting.protons.active = acting.charge.active = acting.residues.active = false;
    }
    return acting;
}

bool CSearchConstraints::ToEngineBlock(EngineConstraintBlock& block, SearchKind kind, ProgramMode mode) const {
    // The Put functions fill only what is active, so leftovers from an earlier search must be
    // cleared first.
    block = {};
    block.molecularWeight = mwActive && TakesMwRange(kind) ? EngineRange{minMw, maxMw} : EngineRange{0, largest};
    if (kind != SearchKind::Formula)
        PutElements(*this, block);
    if (peaksActive)
        PutPeaks(*this, block);

    const bool tandem = Acting::ForTandem(mode);
    // Needed in EI mode too, where nothing else sets these ranges: left cleared, they would read
    // as 0 to 0 instead of as open.
    block.charge = block.mobileProtons = block.residues = openRange;
    if (tandem)
        PutTandemNumbers(*this, block);

    const bool exactMassActs = exactMassActive && TakesExactMass(kind);
    const EngineMassWindow window = exactMassActs ? exactMass.GetMassWindow() : EngineMassWindow{};
    // A search without the window would pass for one within it. A blank value, which the editor takes, sets none.
    if (!window && !exactMass.value.isEmpty()) {
        ShowMessageText(Message::ExactMassConstraintError,
                        WithReason(MessageText(Message::ExactMassConstraintError, window.error), window.reason));
        return false;
    }
    block.exactMass = {window.low, window.high};
    block.isotopeCount = exactMassActs && window ? exactMass.IsotopeCount() : 0;
    // When a text is refused, the block is already partly filled and must not be used.
    return PutTexts(*this, block, tandem);
}

QString CSearchConstraints::Describe(SearchKind kind, ProgramMode mode, SearchType searchType,
                                     PresearchMode presearch) const {
    if (!AppliesTo(kind, mode))
        return {};
    const Acting acts(*this, kind, mode);
    const bool tandemSearch = kind == SearchKind::Spectrum && IsAccurate(searchType);
    // True for an accurate spectrum search of another type than Tandem, whatever the presearch,
    // and for Tandem only with the presearch off. Charge and peptide constraints are named under
    // this condition, whereas instrument and precursor types are named in every accurate spectrum
    // search.
    const bool anyPrecursor = tandemSearch && (searchType != SearchType::Tandem || presearch == PresearchMode::Off);
    const bool sequential = kind == SearchKind::Sequential;

    const std::pair<bool, const char*> parts[]{
        {acts.mw, "MW; "},
        {acts.name, "Name Fragment; "},
        {acts.elementCounts, "Elements Value; "},
        {acts.elements, "Elements Present; "},
        {acts.peaks, "Peaks; "},
        {acts.tags, "Tags in Comment;"},
        {acts.charge && (sequential || anyPrecursor), "Charge;"},
        {acts.peptide && (sequential || anyPrecursor), "Peptide specific;"},
        {acts.instrumentTypes && (sequential || tandemSearch), "Instrument type;"},
        {acts.precursorTypes && (sequential || tandemSearch), "Precursor Type;"},
        {TakesExactMass(kind) && IsExactMassValid(), "Exact Mass;"},
    };
    // Can stay empty although AppliesTo said yes, for instance when a charge is the only
    // constraint of a Tandem search with a presearch.
    QString text;
    for (const auto& [shown, name] : parts) {
        if (shown)
            text += name;
    }
    return text;
}

}  // namespace zarnms
