#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "common/engine_client/search_result.h"
#include "common/engine_client/unread_records.h"
#include "common/spectrum/tagged_fields.h"

namespace zarnms {

class CSearchEngine;

/// A hit as a search gives it and a hit-list file keeps it. All else about it is read from its library.
struct HitRecord {
    SpectrumLocator locator;
    HitScoreRecord scores;
    /// The type code that the spectrum must have; 0 for any.
    std::int32_t requiredType = 0;
    QString note;

    bool operator==(const HitRecord&) const = default;
};

/// The extra values that a list works out itself, where the search delivers none.
struct DerivedValues {
    static constexpr int retentionIndexPosition = 0;
    static constexpr int deltaMassPosition = 1;

    bool retentionIndex = false;
    /// With it, each hit gets its difference from this weight.
    std::optional<int> queryWeight;
};

/// One compound of a hit group.
struct HitGroupMember {
    /// In stored form.
    QString name;
    QString formula;
    SpectrumLocator structureLocator;
    int molecularWeight = 0;
    /// See `CSpectrumData::StructureNumber`.
    std::int32_t structureNumber = 0;
    std::uint32_t registryNumber = 0;
    /// The number of other databases that know the compound, then their letters.
    QString otherDatabases;
    /// Its own spectrum, then its replicates.
    std::vector<SpectrumLocator> spectra;

    /// 0 when the compound is known by its registry number alone. The newest CAS numbers lie beyond the positive
    /// range of `structureNumber`.
    std::uint32_t CasNumber() const;
};

/// How a tandem spectrum was measured.
struct TandemFacts {
    /// Codes of engine/constraints/tandem_types.h.
    int instrumentType = 0;
    std::uint32_t precursorBits = 0;
    bool positive = false;
    /// 0 when it is not known.
    int energy = 0;
    PrecursorFields texts;
};

/// A hit with the other spectra of its compound. Collapsed it is one row of a list, expanded one row for each spectrum.
struct CHitGroup {
    /// Reads the hit, its replicates and its equivalent compounds. Nothing when the hit cannot be read. `unread`, if
    /// given, counts the hit, or an equivalent compound left out of the group, whose record is damaged; one that is not
    /// of the type that the hit requires is left out without being counted.
    [[nodiscard]] static std::optional<CHitGroup> Read(const CSearchEngine& engine, HitRecord hit,
                                                       const DerivedValues& derived, UnreadRecords* unread = nullptr);

    const HitGroupMember& Head() const { return members.front(); }
    const HitScoreRecord& Scores() const { return hit.scores; }

    /// Those of the merged groups included.
    int SpectrumCount() const;

    /// What the hits of one compound share when they have no CAS number.
    QString GetCompoundKey() const;

    /// A tandem group is left with its hit alone.
    void DetachMergedMembers();

    HitRecord hit;
    /// The hit's compound, then those with an equivalent structure. None is without spectra.
    std::vector<HitGroupMember> members;
    /// Hidden tandem hits that differ from this one in energy only, and are shown as its later rows.
    std::vector<const CHitGroup*> merged;

    bool isMsMs = false;
    /// Empty unless `isMsMs`.
    TandemFacts tandem;
    /// The precursor m/z, or else the molecular weight.
    double mass = 0;
    int predictedRi = 0;
    int flagCount = 0;
    int synonymCount = 0;
    QString modifications;

    bool expanded = false;
    /// Refused by the filter, or merged into another group.
    bool hidden = false;
};

/// A tandem library sets off the name of a compound from what follows by two blanks.
inline constexpr QStringView compoundNameEnd = u"  ";

}  // namespace zarnms
