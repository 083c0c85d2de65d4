#pragma once

#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/engine_client/structure_access.h"
#include "common/options/msms_hit_filter.h"
#include "search/model/hit_group.h"

namespace zarnms {

/// How a view draws a row.
enum class HitRowKind {
    Single = 0,
    ExpandedHead = 1,
    CollapsedHead = 2,
    /// A later row of an expanded group: a replicate or an equivalent compound.
    Replicate = 3,
    /// A later row of an expanded tandem group: the compound at another collision energy.
    OtherEnergy = 4,
};

/// One row of a hit list. Valid until the list changes.
struct HitRow {
    HitRowKind kind = HitRowKind::Single;
    SpectrumLocator locator;
    /// The shown group, and its place among those shown.
    const CHitGroup* group = nullptr;
    int groupIndex = 0;
    /// The group whose scores the row shows: the shown one, or one that was merged into it.
    const CHitGroup* scored = nullptr;
    const HitGroupMember* member = nullptr;

    bool IsFirstOfGroup() const { return kind != HitRowKind::Replicate && kind != HitRowKind::OtherEnergy; }
    bool IsOtherMember() const { return member != &group->Head(); }
    QString Note() const { return IsFirstOfGroup() ? group->hit.note : QString(); }
};

/// Decides which groups are shown.
struct HitGrouping {
    CMsMsHitFilter filter;
    /// Of the hits of one compound, show only the best.
    bool bestMatchingOnly = false;
    /// The hits of a library search have scores of their own, and so are never merged.
    bool librarySearch = false;
};

/// What the views must do about a spectrum that has left the list.
struct RemovedHitRows {
    /// -1 when no shown row went.
    int firstRow = -1;
    int count = 0;
    /// More has changed than that these rows went: every row must be read again.
    bool regrouped = false;

    bool operator==(const RemovedHitRows&) const = default;
};

struct HitLibraries {
    QStringList names;
    int spectrumCount = 0;
};

/// The groups of a hit list, and the rows that show them. The engine is read when the hits are set, and afterwards
/// only for structures and reports.
class CHitGroupList {
public:
    using GroupOrder = std::function<bool(const CHitGroup&, const CHitGroup&)>;

    explicit CHitGroupList(const CSearchEngine& engine) : engine(engine) {}

    /// Shows every hit that can be read, collapsed and in the order given. Returns those left out as damaged.
    UnreadRecords SetHits(std::vector<HitRecord> hits, const DerivedValues& derived);
    void Clear();

    /// Numbers the compounds that have several hits. Unless `byNameOnly`, each precursor type counts as a compound.
    void AssignCompoundSets(bool byNameOnly);

    /// Both restore the order of the search.
    void Regroup(const HitGrouping& newGrouping);
    void RebuildShown(bool bestMatchingOnly);

    /// Groups that are equal in `isBefore` keep their order.
    void Sort(const GroupOrder& isBefore);

    /// Every hit, shown or not, in the order of the search.
    std::vector<HitRecord> Hits() const;
    /// Of every hit, shown or not.
    std::size_t HitCount() const { return groups.size(); }
    bool HasMsMsHits() const;

    int ShownCount() const { return static_cast<int>(shown.size()); }
    const CHitGroup& Shown(int groupIndex) const { return *shown.at(groupIndex); }

    int RowCount() const { return static_cast<int>(rows.size()); }
    bool HasRow(int row) const { return row >= 0 && row < RowCount(); }
    const HitRow& Row(int row) const { return rows.at(row); }

    /// These three take any number for a row, and give nothing, `Single` and -1 outside the list.
    [[nodiscard]] std::optional<SpectrumLocator> GetHitAtRow(int row) const;
    HitRowKind GetRowKind(int row) const { return HasRow(row) ? Row(row).kind : HitRowKind::Single; }
    int GroupIndexOfRow(int row) const { return HasRow(row) ? Row(row).groupIndex : -1; }

    /// Whether a group, shown or not, holds the spectrum as its hit or as one of its compounds' spectra.
    bool Holds(const SpectrumLocator& locator) const;

    /// The first row that shows the spectrum; -1 when none does.
    int FindRow(const SpectrumLocator& locator) const;

    /// The row that will show the hit of `row` once the list has been read back from its file and grouped as now. The
    /// file keeps neither a sort nor opened groups: the groups come back in the order of the search, all of them open
    /// or all closed. A hit that its closed group hides then gives the group's row; a row outside the list gives -1.
    int RowInSearchOrder(int row, bool allExpanded) const;

    HitMolecule GetRowStructure(int row) const;

    /// Acts on the first row of a group. Returns the number of rows that came or went after that row.
    int SetExpanded(int row, bool expanded);
    void SetAllExpanded(bool expanded);

    /// Drops the spectra of the library that has left the list, and renumbers the rest. Returns how many hits went.
    int RemoveLibrary(int libraryIndex);

    /// Drops the hit of that spectrum with its group, and the spectrum from every other group. Nothing when the list
    /// does not hold it.
    [[nodiscard]] std::optional<RemovedHitRows> RemoveSpectrum(const SpectrumLocator& locator);

    /// The libraries of the shown groups' spectra, in the order of their first appearance.
    HitLibraries GetHitLibraries() const;

private:
    using IsRemoved = std::function<bool(const SpectrumLocator&)>;

    void ApplyFilter();
    void BuildRows();
    /// Leaves the rows to be built. Returns how many hits and other spectra went.
    std::pair<int, int> RemoveSpectra(const IsRemoved& isRemoved);

    const CSearchEngine& engine;
    std::vector<std::unique_ptr<CHitGroup>> groups;
    HitGrouping grouping;
    std::vector<CHitGroup*> shown;
    std::vector<HitRow> rows;
};

}  // namespace zarnms
