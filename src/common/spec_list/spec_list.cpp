/*
 * Keeps an ordered list of spectra in which one can be found without a walk from the top. Beside
 * the rows, a multimap leads from the identity of a spectrum to the rank of its row, and a binary
 * search over the ranks leads on to the position. An insertion takes a rank that fits between its
 * neighbours, a single removal leaves a gap, and a sort or a bulk removal deals the ranks out anew
 * from 0. A change to `rows` must be matched in `ranks`, or `Find` and `Contains` go wrong.
 */
#include "common/spec_list/spec_list.h"

#include <algorithm>
#include <numeric>

#include "common/spectrum/spectrum.h"
#include "common/text/names.h"
#include "common/text/words.h"

namespace zarnms {
namespace {

/// What a row is sorted by; a column leaves the parts that it does not use empty.
struct SortKey {
    QString text;
    int value = 0;
    int listNumber = 0;

    bool operator<(const SortKey& other) const {
        const int order = CompareIgnoringAsciiCase(text, other.text);
        return order != 0 ? order < 0 : std::tie(value, listNumber) < std::tie(other.value, other.listNumber);
    }
};

// Whether there is a key depends on the column alone, so `Sort` gets one for every row or none,
// and the index of a key is the position of its row.
std::optional<SortKey> KeyOf(const SpecListEntry& entry, int listNumber, SpecListColumn column,
                             const CSpecList::SourceNamer& sourceName) {
    switch (column) {
        case SpecListColumn::Number: return SortKey{.listNumber = listNumber};
        // Without a list number, rows of the same source compare equal and keep the order they had
        // before the sort.
        case SpecListColumn::Source: return SortKey{.text = sourceName(entry.locator)};
        case SpecListColumn::Name: return SortKey{.text = DecodeGreekLetters(entry.name), .listNumber = listNumber};
        case SpecListColumn::NominalMass: return SortKey{.value = entry.nominalMass, .listNumber = listNumber};
        case SpecListColumn::Formula:
            return SortKey{.text = DecodeGreekLetters(entry.formula), .listNumber = listNumber};
        default: return std::nullopt;
    }
}

}  // namespace

// Counts the index down over the shown columns. With codes 1 and 17 shown, index 0 is `Number`, 1
// is `Formula`, 2 is `Name` and 3 gives `None`; a negative index gives `None` too.
SpecListColumn SortModeForColumn(int columnIndex, std::span<const int> shownCodes) {
    using enum SpecListColumn;
    for (const SpecListColumn column : {Number, Source, NominalMass, Formula, Name}) {
        const bool shown = column == Name || std::ranges::count(shownCodes, static_cast<int>(column)) > 0;
        if (shown && columnIndex-- == 0) {
            return column;
        }
    }
    return None;
}

SpecListEntry::SpecListEntry(const CSpectrum& spectrum)
    : name(spectrum->name),
      formula(spectrum->formula),
      nominalMass(spectrum->nominalMass),
      locator(spectrum->locator),
      structureLocator(spectrum->structureLocator),
      structureNumber(spectrum->StructureNumber()) {}

// The new row gets offset 1 - `frontAdditions`. After two additions to an empty list the offsets
// are 0 and -1, which read as numbers 2 and 1.
bool CSpecList::AddToFront(const CSpectrum& spectrum) {
    if (Contains(spectrum->locator)) {
        return false;
    }
    ++additions;
    ++frontAdditions;
    InsertAt(0, spectrum, 1);
    return true;
}

void CSpecList::AddToBack(const CSpectrum& spectrum) {
    InsertAt(GetCount(), spectrum, ++additions);
}

void CSpecList::InsertAt(int position, const CSpectrum& spectrum, int listNumber) {
    // Must come before the insertion, since it looks at the rows that will be the neighbours.
    const int rank = RankForInsertion(position);
    rows.insert(rows.begin() + position, {SpecListEntry(spectrum), listNumber - frontAdditions, rank});
    ranks.emplace(spectrum->locator.Identity(), rank);
}

// Ranks may turn negative at the top and may be shared in the middle: between ranks 4 and 9 the
// new row gets 5, between 4 and 5 it gets 5 as well.
int CSpecList::RankForInsertion(int position) const {
    if (position == 0) {
        return rows.empty() ? 0 : rows.front().rank - 1;
    }
    const int next = rows[position - 1].rank + 1;
    return position == GetCount() ? next : std::min(next, rows[position].rank);
}

void CSpecList::RankAllRows() {
    ranks.clear();
    int rank = 0;
    for (Row& row : rows) {
        row.rank = rank++;
        ranks.emplace(row.entry.locator.Identity(), row.rank);
    }
}

std::optional<int> CSpecList::Find(const SpectrumLocator& locator) const {
    const auto [first, last] = ranks.equal_range(locator.Identity());
    if (first == last) {
        return std::nullopt;
    }
    // A spectrum may have several rows; the lowest rank belongs to the topmost.
    const int rank = std::min_element(first, last)->second;
    // The search lands on the first row of that rank, which may be another spectrum's, so the
    // locators decide from there on.
    const auto row = std::find_if(std::ranges::lower_bound(rows, rank, {}, &Row::rank), rows.end(),
                                  [&locator](const Row& row) { return row.entry.locator.IsSameSpectrum(locator); });
    return static_cast<int>(row - rows.begin());
}

int CSpecList::RemoveAt(int position) {
    const int listNumber = GetListNumber(position);
    const auto row = rows.begin() + position;
    const auto [first, last] = ranks.equal_range(row->entry.locator.Identity());
    // Erases one pair only, as other rows of the same spectrum keep theirs. It needs the row's
    // rank, so it goes before the row itself.
    ranks.erase(std::find_if(first, last, [row](const auto& ranked) { return ranked.second == row->rank; }));
    rows.erase(row);
    return listNumber;
}

std::vector<int> CSpecList::RemoveIf(const std::function<bool(const SpecListEntry&)>& isRemoved) {
    std::vector<int> removed;
    std::deque<Row> kept;
    for (int position = 0; position < GetCount(); ++position) {
        if (isRemoved(GetAt(position))) {
            removed.push_back(position);
        } else {
            kept.push_back(std::move(rows[position]));
        }
    }
    rows = std::move(kept);
    // When nothing was removed, the rows are back in their old order and their ranks still hold.
    if (!removed.empty()) {
        RankAllRows();
    }
    return removed;
}

std::vector<int> CSpecList::OnLibraryRemoved(int removedIndex) {
    std::vector<int> removed =
        RemoveIf([removedIndex](const SpecListEntry& entry) { return entry.locator.libraryIndex == removedIndex; });
    for (Row& row : rows) {
        row.entry.locator.OnLibraryRemoved(removedIndex);
        row.entry.structureLocator.OnLibraryRemoved(removedIndex);
    }
    // The ranks are keyed by locator identity and the locators have just changed, so this is
    // needed even when no row was removed.
    RankAllRows();
    return removed;
}

std::optional<CSpecList::SortResult> CSpecList::Sort(SpecListColumn column, int current,
                                                     const SourceNamer& sourceName) {
    std::vector<SortKey> keys;
    for (int position = 0; position < GetCount(); ++position) {
        if (auto key = KeyOf(GetAt(position), GetListNumber(position), column, sourceName)) {
            keys.push_back(std::move(*key));
        }
    }
    if (keys.empty()) {
        return std::nullopt;
    }
    // Reached only when there is something to sort, so a call that returns nothing does not turn
    // the order round.
    sortDescending = column == sortColumn ? !sortDescending : column != SpecListColumn::Name;
    sortColumn = column;

    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Descending swaps the operands instead of reversing the result, so equal rows keep their
    // order both ways.
    std::ranges::stable_sort(order,
                             [&](int a, int b) { return sortDescending ? keys[b] < keys[a] : keys[a] < keys[b]; });
    std::deque<Row> sorted;
    for (const int position : order) {
        sorted.push_back(std::move(rows[position]));
    }
    rows = std::move(sorted);
    RankAllRows();

    // `order` holds old positions, so where the old position stands is the new one: with {2, 0,
    // 1}, row 0 has gone to 1. A `current` of -1 follows the row that was on top.
    const auto focused = std::ranges::find(order, std::clamp(current, 0, GetCount() - 1));
    return SortResult{sortDescending, static_cast<int>(focused - order.begin())};
}

}  // namespace zarnms
