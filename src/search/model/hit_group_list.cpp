/*
 * Keeps a hit list in three layers: `groups` owns every hit in the order of the search, `shown`
 * points to the groups left by the filter and the choice of the best, and `rows` is the flat table
 * made from `shown`. A change to one layer calls for the later ones to be made again, by
 * `RebuildShown` or `BuildRows`. Sorting touches `shown` alone, so the order of the search can be
 * restored from `groups`. Rows and merged groups hold plain pointers into `groups`, so whatever
 * erases a group must also drop the pointers to it.
 */
#include "search/model/hit_group_list.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>
#include <unordered_map>

#include "common/engine_client/library_maintenance.h"
#include "common/engine_client/search_engine.h"
#include "engine/constraints/tandem_types.h"
#include "engine/library/read_batch.h"

namespace zarnms {
namespace {

/// The spectra of an ion trap hardly depend on the collision energy, so they form no series.
bool IsMergeable(const CHitGroup& group) {
    const auto instrument = static_cast<engine::InstrumentType>(group.tandem.instrumentType);
    // `AssignCompoundSets` gives no number to a hit that is alone in its compound. Without the
    // test for 0, unrelated hits of that kind could fall into one series.
    return group.Scores().compoundSet != 0 && instrument != engine::InstrumentType::IonTrap &&
           instrument != engine::InstrumentType::IonTrapFt;
}

/// The spectrum nearest to the preferred energy stands for the series, and the others become its rows.
void MergeEnergySeries(const std::vector<CHitGroup*>& series, int preferredEnergy) {
    // With a preferred energy of 30, energies of 20, 35 and 60 lie 10, 5 and 30 away, so 35
    // becomes the head. Of two equally near the earlier in the search wins. The series must not be
    // empty, which holds because `ApplyFilter` makes an entry only to add a group to it.
    CHitGroup* head = std::ranges::min(
        series, {}, [&](const CHitGroup* group) { return std::abs(group->tandem.energy - preferredEnergy); });
    for (CHitGroup* group : series) {
        if (group != head) {
            group->hidden = true;
            head->merged.push_back(group);
        }
    }
}

void KeepBestOfEachCompound(std::vector<CHitGroup*>& groups) {
    // The first pass finds the leader of each set, the second drops the rest. On equal matches the
    // earlier group stays the leader.
    std::map<int, const CHitGroup*> best;
    for (const CHitGroup* group : groups) {
        const CHitGroup*& leader = best[group->Scores().compoundSet];
        if (!leader || group->Scores().match > leader->Scores().match) {
            leader = group;
        }
    }
    // Set 0 gets a leader above like the others, but it is no compound, so its groups all stay.
    std::erase_if(groups, [&best](const CHitGroup* group) {
        return group->Scores().compoundSet != 0 && best[group->Scores().compoundSet] != group;
    });
}

/// Compounds with a CAS number sort before those that are known by name only.
std::tuple<bool, std::uint32_t, QString> CompoundOf(const CHitGroup& group, bool byNameOnly) {
    // The name is left out of this key, so that hits with one CAS number fall together under
    // different names.
    if (const std::uint32_t casNumber = group.Head().CasNumber(); casNumber != 0) {
        return {false, casNumber, byNameOnly ? QString() : group.tandem.texts.precursorType};
    }
    const QString key = group.GetCompoundKey();
    // A key without the two blanks makes `indexOf` give -1, for which `QString::left` returns the
    // whole string.
    return {true, 0U, byNameOnly ? key.left(key.indexOf(compoundNameEnd)) : key};
}

/// The rows of the group when it is expanded.
std::vector<HitRow> ExpandedRows(const CHitGroup& group, int groupIndex) {
    const HitRowKind later = group.isMsMs ? HitRowKind::OtherEnergy : HitRowKind::Replicate;
    std::vector<HitRow> rows;
    for (const HitGroupMember& member : group.members) {
        for (const SpectrumLocator& locator : member.spectra) {
            rows.push_back({later, locator, &group, groupIndex, &group, &member});
        }
    }
    for (const CHitGroup* merged : group.merged) {
        // The row belongs to the shown group but takes its spectrum, scores and compound from the
        // merged one.
        rows.push_back({later, merged->hit.locator, &group, groupIndex, merged, &merged->Head()});
    }
    // There must be at least one row. `RemoveSpectra` sees to that by dropping a group with its
    // hit, and a member with its last spectrum.
    rows.front().kind = rows.size() > 1 ? HitRowKind::ExpandedHead : HitRowKind::Single;
    return rows;
}

}  // namespace

UnreadRecords CHitGroupList::SetHits(std::vector<HitRecord> hits, const DerivedValues& derived) {
    Clear();
    UnreadRecords unread;
    const engine::ReadBatch batch;
    for (HitRecord& hit : hits) {
        if (auto group = CHitGroup::Read(engine, std::move(hit), derived, &unread)) {
            // Each group has its own allocation, so the pointers in `shown`, `merged` and `rows`
            // stay good when the vector grows.
            groups.push_back(std::make_unique<CHitGroup>(std::move(*group)));
        }
    }
    RebuildShown(false);
    return unread;
}

void CHitGroupList::Clear() {
    // The rows and the shown list go before the groups that they point to.
    rows.clear();
    shown.clear();
    groups.clear();
    grouping = {};
}

void CHitGroupList::AssignCompoundSets(bool byNameOnly) {
    // The ordered map settles the numbers: compounds with a CAS number come first, by that number,
    // then the others by name.
    std::map<std::tuple<bool, std::uint32_t, QString>, std::vector<CHitGroup*>> compounds;
    for (const auto& group : groups) {
        compounds[CompoundOf(*group, byNameOnly)].push_back(group.get());
    }
    int number = 0;
    for (const auto& [compound, hits] : compounds) {
        // A compound with one hit uses up no number: compounds with 2, 1 and 3 hits give set 1, no
        // new set and set 2.
        if (hits.size() > 1) {
            ++number;
            for (CHitGroup* group : hits) {
                group->hit.scores.compoundSet = number;
            }
        }
    }
}

void CHitGroupList::Regroup(const HitGrouping& newGrouping) {
    grouping = newGrouping;
    // Every group is first put back to its unfiltered state, since `ApplyFilter` only hides and
    // merges and never undoes either.
    for (const auto& group : groups) {
        group->hidden = false;
        group->DetachMergedMembers();
    }
    if (grouping.filter.active) {
        ApplyFilter();
    }
    RebuildShown(grouping.bestMatchingOnly);
}

void CHitGroupList::ApplyFilter() {
    std::map<std::tuple<int, int, std::uint32_t>, std::vector<CHitGroup*>> energySeries;
    for (const auto& group : groups) {
        const TandemFacts& facts = group->tandem;
        // The filter is about tandem spectra, so other hits are neither hidden nor merged by it.
        if (!group->isMsMs) {
            continue;
        }
        // A refused hit joins no series, and so can neither head one nor appear as a row of one.
        if (!grouping.filter.Accepts(facts.instrumentType, facts.precursorBits, facts.positive)) {
            group->hidden = true;
        } else if (!grouping.librarySearch && IsMergeable(*group)) {
            energySeries[{group->Scores().compoundSet, facts.instrumentType, facts.precursorBits}].push_back(
                group.get());
        }
    }
    // Merging waits until every group has been seen, because the nearest energy is known only for
    // a complete series.
    for (const auto& [key, series] : energySeries) {
        MergeEnergySeries(series, grouping.filter.collisionEnergy);
    }
}

void CHitGroupList::RebuildShown(bool bestMatchingOnly) {
    // Kept so that a later `Regroup(grouping)`, as after a removal, makes the same choice again.
    grouping.bestMatchingOnly = bestMatchingOnly;
    shown.clear();
    for (const auto& group : groups) {
        if (!group->hidden) {
            shown.push_back(group.get());
        }
    }
    if (bestMatchingOnly) {
        KeepBestOfEachCompound(shown);
    }
    BuildRows();
}

void CHitGroupList::Sort(const GroupOrder& isBefore) {
    std::ranges::stable_sort(shown, [&isBefore](const CHitGroup* a, const CHitGroup* b) { return isBefore(*a, *b); });
    // The rows carry the place of their group in `shown`, which the sort has changed.
    BuildRows();
}

void CHitGroupList::BuildRows() {
    rows.clear();
    for (int index = 0; index < ShownCount(); ++index) {
        const CHitGroup& group = Shown(index);
        if (group.expanded) {
            std::ranges::copy(ExpandedRows(group, index), std::back_inserter(rows));
        } else {
            // A closed group is one row, marked as one that can be opened only when there is more
            // than its own spectrum to show.
            const HitRowKind kind = group.SpectrumCount() > 1 ? HitRowKind::CollapsedHead : HitRowKind::Single;
            rows.push_back({kind, group.hit.locator, &group, index, &group, &group.Head()});
        }
    }
}

std::vector<HitRecord> CHitGroupList::Hits() const {
    std::vector<HitRecord> hits;
    hits.reserve(groups.size());
    for (const auto& group : groups) {
        // The copy carries the derived values and the compound set, so the numbering survives when
        // these hits are set again.
        hits.push_back(group->hit);
    }
    return hits;
}

bool CHitGroupList::HasMsMsHits() const {
    return std::ranges::any_of(groups, &CHitGroup::isMsMs);
}

std::optional<SpectrumLocator> CHitGroupList::GetHitAtRow(int row) const {
    return HasRow(row) ? std::optional(Row(row).locator) : std::nullopt;
}

bool CHitGroupList::Holds(const SpectrumLocator& locator) const {
    // Merged groups need no look of their own, since they are hidden but still stand in `groups`.
    const auto isIt = [&locator](const SpectrumLocator& other) { return other.IsSameSpectrum(locator); };
    return std::ranges::any_of(groups, [&](const auto& group) {
        return isIt(group->hit.locator) || std::ranges::any_of(group->members, [&](const HitGroupMember& member) {
                   return std::ranges::any_of(member.spectra, isIt);
               });
    });
}

int CHitGroupList::FindRow(const SpectrumLocator& locator) const {
    // Only rows that exist now are searched, so a replicate in a closed group gives -1.
    const auto row = std::ranges::find_if(rows, [&](const HitRow& row) { return row.locator.IsSameSpectrum(locator); });
    return row == rows.end() ? -1 : static_cast<int>(row - rows.begin());
}

int CHitGroupList::RowInSearchOrder(int row, bool allExpanded) const {
    if (!HasRow(row)) {
        return -1;
    }
    // The place of each group in the search, which `shown` no longer tells once it has been
    // sorted.
    std::unordered_map<const CHitGroup*, std::size_t> searchPlace;
    for (std::size_t place = 0; place < groups.size(); ++place) {
        searchPlace.emplace(groups[place].get(), place);
    }
    const HitRow& hit = Row(row);
    const std::size_t hitPlace = searchPlace.at(hit.group);
    int restored = 0;
    // Sums the rows of the shown groups that come earlier in the search. Say A with 3 spectra was
    // found before B with 2, and the sort puts B first with both open. Row 1, the second of B,
    // then gets 3 for A and 1 for its place within B, which makes 4. With all groups closed it
    // gets 1.
    for (const CHitGroup* group : shown) {
        if (searchPlace.at(group) < hitPlace) {
            restored += allExpanded ? group->SpectrumCount() : 1;
        }
    }
    // Walks back to the first row of the group, to learn how deep in it the row lies.
    int groupRow = row;
    while (groupRow > 0 && Row(groupRow - 1).groupIndex == hit.groupIndex) {
        --groupRow;
    }
    return restored + (allExpanded && hit.group->expanded ? row - groupRow : 0);
}

HitMolecule CHitGroupList::GetRowStructure(int row) const {
    if (!HasRow(row)) {
        return {};
    }
    const HitGroupMember& member = *Row(row).member;
    return LoadHitMolecule(engine.Libraries(), member.structureNumber, member.structureLocator);
}

int CHitGroupList::SetExpanded(int row, bool expanded) {
    // A row outside the list counts as `Single`, so it is turned away here along with later rows
    // and groups of one spectrum.
    if (GetRowKind(row) != (expanded ? HitRowKind::CollapsedHead : HitRowKind::ExpandedHead)) {
        return 0;
    }
    CHitGroup& group = *shown[GroupIndexOfRow(row)];
    group.expanded = expanded;
    BuildRows();
    // A group of 4 spectra gains or loses 3 rows, as its first row stays.
    return group.SpectrumCount() - 1;
}

void CHitGroupList::SetAllExpanded(bool expanded) {
    // Hidden groups are set too, and so come up in the same state when a later grouping shows
    // them.
    for (const auto& group : groups) {
        group->expanded = expanded;
    }
    BuildRows();
}

std::pair<int, int> CHitGroupList::RemoveSpectra(const IsRemoved& isRemoved) {
    const auto isRemovedHit = [&isRemoved](const auto& group) { return isRemoved(group->hit.locator); };
    // The pointers in `shown` and `merged` are dropped while their groups still exist. After the
    // groups are erased, the test would read freed memory.
    std::erase_if(shown, isRemovedHit);
    for (const auto& group : groups) {
        std::erase_if(group->merged, isRemovedHit);
    }
    const std::size_t hits = std::erase_if(groups, isRemovedHit);

    std::size_t others = 0;
    for (const auto& group : groups) {
        for (HitGroupMember& member : group->members) {
            // Counts only spectra lost by groups that remain; those of a removed group went with
            // its hit.
            others += std::erase_if(member.spectra, isRemoved);
        }
        std::erase_if(group->members, [](const HitGroupMember& member) { return member.spectra.empty(); });
    }
    return {hits, others};
}

int CHitGroupList::RemoveLibrary(int libraryIndex) {
    // The spectra are picked by the old library numbers, so this must come before the renumbering
    // below.
    const auto [removedHits, removedOthers] =
        RemoveSpectra([libraryIndex](const SpectrumLocator& locator) { return locator.libraryIndex == libraryIndex; });
    for (const auto& group : groups) {
        group->hit.locator.OnLibraryRemoved(libraryIndex);
        for (HitGroupMember& member : group->members) {
            member.structureLocator.OnLibraryRemoved(libraryIndex);
            for (SpectrumLocator& locator : member.spectra) {
                locator.OnLibraryRemoved(libraryIndex);
            }
        }
    }
    // A lost hit may have headed an energy series whose other groups are still hidden, and only
    // regrouping brings them back. Otherwise rebuilding the rows is enough and keeps the sort.
    if (removedHits > 0) {
        Regroup(grouping);
    } else {
        BuildRows();
    }
    return removedHits;
}

std::optional<RemovedHitRows> CHitGroupList::RemoveSpectrum(const SpectrumLocator& locator) {
    // The locator is copied, since the caller's reference may point into a row or group that is
    // erased below.
    const auto isRemoved = [locator](const SpectrumLocator& other) { return other.IsSameSpectrum(locator); };
    RemovedHitRows removed;
    bool headsSeries = false;
    // The rows must be looked over before the removal, while their group pointers still hold.
    for (int index = 0; index < RowCount(); ++index) {
        const HitRow& row = rows[index];
        const bool groupGoes = isRemoved(row.group->hit.locator);
        if (groupGoes || isRemoved(row.locator)) {
            removed.firstRow = removed.count == 0 ? index : removed.firstRow;
            // Notices a gap. If rows 4 and 7 go, row 7 is met where 4 + 1 = 5 was due, so one run
            // of rows cannot describe the change.
            removed.regrouped |= index != removed.firstRow + removed.count;
            ++removed.count;
            headsSeries |= groupGoes && !row.group->merged.empty();
        }
    }

    // The list may hold the spectrum without showing it, so this result decides, not the count of
    // rows.
    if (RemoveSpectra(isRemoved) == std::pair(0, 0)) {
        return std::nullopt;
    }
    // The hits merged into the lost head are still hidden and must be grouped anew under another
    // head.
    if (headsSeries) {
        removed.regrouped = true;
        Regroup(grouping);
    } else {
        BuildRows();
    }
    return removed;
}

HitLibraries CHitGroupList::GetHitLibraries() const {
    HitLibraries libraries;
    for (int index = 0; index < ShownCount(); ++index) {
        // Closed groups are walked as if open, so libraries that only their hidden spectra come
        // from are listed too.
        for (const HitRow& row : ExpandedRows(Shown(index), index)) {
            const QString name = engine.Libraries().GetSourceName(row.locator);
            if (libraries.names.contains(name, Qt::CaseInsensitive)) {
                continue;
            }
            libraries.names << name;
            // A library that is no longer in the list is still named, but adds nothing to the
            // count.
            if (engine.Libraries().Contains(row.locator.libraryIndex)) {
                libraries.spectrumCount += GetLibraryStatistics(engine.Libraries(), row.locator.libraryIndex).count;
            }
        }
    }
    return libraries;
}

}  // namespace zarnms
