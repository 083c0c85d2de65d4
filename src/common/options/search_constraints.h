#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

#include "common/libraries/search_kind.h"
#include "common/options/accurate_mass_options.h"
#include "common/options/any_peaks_options.h"
#include "common/options/library_search_options.h"
#include "common/options/program_mode.h"

namespace zarnms {

struct EngineConstraintBlock;

enum class CountRelation : char16_t { Less = '<', Equal = '=', Greater = '>' };

/// A condition on the number of atoms of one element.
struct ElementCount {
    QString symbol;
    CountRelation relation = CountRelation::Equal;
    std::int32_t count = 0;

    bool operator==(const ElementCount&) const = default;
};

enum class ElementsMode : std::int32_t { ExactlyThese, OnlyAmongThese };
/// `Relative`: the first peak is the reference, and the others are given in percent of it.
enum class PeaksMode : std::int32_t { Relative, Absolute };
enum class RangeMode : std::int32_t { Exact, Range };

/// A whole number or a range of them, kept as the user typed it.
struct RangeConstraint {
    bool active = false;
    RangeMode mode = RangeMode::Exact;
    QString low;
    QString high;
    QString exact;

    bool operator==(const RangeConstraint&) const = default;
};

/// The conditions that a hit must meet to stay in a hit list.
struct CSearchConstraints {
    /// How many elements, element counts and peaks reach the profile and the engine.
    static constexpr int maxListed = 10;
    /// The longest texts, in bytes, that the engine takes.
    static constexpr int maxNameFragmentLength = 38;
    static constexpr int maxTagsLength = 1022;
    static constexpr int maxPeptideSequenceLength = 126;

    bool useInLibrarySearch = false;  ///< by spectrum and by structure
    bool useInFormulaSearch = false;
    bool useInMwSearch = false;
    bool useInAnyPeaksSearch = false;
    bool useInSequentialSearch = false;
    bool useInExactMassSearch = false;
    bool useInPrecursorSearch = false;

    bool mwActive = false;
    std::int32_t minMw = 1;
    std::int32_t maxMw = 2000;
    bool nameActive = false;
    QString nameFragment;
    bool elementsActive = false;
    ElementsMode elementsMode = ElementsMode::ExactlyThese;
    QStringList elements;
    bool elementCountsActive = false;
    std::vector<ElementCount> elementCounts;
    bool peaksActive = false;
    PeaksMode peaksMode = PeaksMode::Relative;
    std::vector<PeakConstraint> peaks;
    bool tagsActive = false;
    QString tags;
    bool peptideSequenceActive = false;
    QString peptideSequence;
    RangeConstraint protons{false, RangeMode::Range, {}, {}, {}};
    RangeConstraint charge;
    RangeConstraint residues;
    bool exactMassActive = false;
    CExactMassOptions exactMass;
    bool instrumentTypesActive = false;
    std::uint32_t instrumentTypes = 0;  ///< see engine/constraints/tandem_types.h
    bool precursorTypesActive = false;
    std::uint32_t precursorTypes = 0;

    /// Null for a kind of search that never uses constraints.
    bool* UseFlagFor(SearchKind kind);
    const bool* UseFlagFor(SearchKind kind) const;
    /// The searches for a formula, a nominal mass and an exact mass fix the mass themselves, and that for a precursor
    /// m/z does as far as whole masses go: a mass row that their page shows disabled, left ticked by another search,
    /// does not narrow them, where it would empty a search for a mass outside it.
    static bool TakesMwRange(SearchKind kind);
    static bool TakesExactMass(SearchKind kind);
    /// Whether the constraints are switched on for this kind of search and any of them says something. Those of tandem
    /// spectra say nothing in EI mode, where they do not reach the engine.
    bool AppliesTo(SearchKind kind, ProgramMode mode) const;
    bool IsExactMassValid() const;
    /// A copy in which what does not reach the engine in this search is switched off: what a hit list keeps as the
    /// constraints that it was searched with.
    CSearchConstraints ActingOn(SearchKind kind, ProgramMode mode) const;

    /// False when an active text is too long for the engine, or the engine finds no window in the exact mass: the user
    /// has been told, and the search must not run.
    [[nodiscard]] bool ToEngineBlock(EngineConstraintBlock& block, SearchKind kind, ProgramMode mode) const;
    /// The names of the constraints that act, for the progress window.
    QString Describe(SearchKind kind, ProgramMode mode, SearchType searchType, PresearchMode presearch) const;

    void VisitSettings(const SettingVisitor& visit);
    void LoadFromProfile(const Profile& profile);
    void SaveToProfile(Profile& profile) const;
    void Write(BinaryWriter& stream) const;
    void Read(BinaryReader& stream);

    bool operator==(const CSearchConstraints&) const = default;
};

}  // namespace zarnms
