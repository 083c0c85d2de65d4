#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "common/spectrum/spectrum_locator.h"

namespace zarnms {

class CSpectrum;

/// The columns of a list of names, by the codes that the window layouts store. Each is also a way to sort.
enum class SpecListColumn { None = 0, Number = 1, Source = 2, Name = 3, NominalMass = 16, Formula = 17 };

/// The column at an index of a names list that shows the given codes; `None` past the last. The order of the columns is
/// fixed, and the name is always shown, last.
SpecListColumn SortModeForColumn(int columnIndex, std::span<const int> shownCodes);

/// What a row of the Spec List shows. The spectrum itself is read by its locator when it is needed.
struct SpecListEntry {
    explicit SpecListEntry(const CSpectrum& spectrum);

    /// In stored form.
    QString name;
    QString formula;
    int nominalMass = 0;
    SpectrumLocator locator;
    SpectrumLocator structureLocator;
    /// See `CSpectrumData::StructureNumber`.
    int structureNumber = 0;
};

/// The spectra that the user has gathered to search, edit, store, export or print. Position 0 is the top row.
/// The list notifies nobody: whoever changes it tells the windows.
///
/// Neither adding at an end nor `Find` walks the list. Remove many rows with `RemoveIf`, not one by one.
class CSpecList {
public:
    using SourceNamer = std::function<QString(const SpectrumLocator&)>;

    struct SortResult {
        bool descending = false;
        /// Where the current row went.
        int current = 0;
    };

    int GetCount() const { return static_cast<int>(rows.size()); }
    const SpecListEntry& GetAt(int position) const { return rows[position].entry; }

    /// The number of the "#" column: 1 for the row added last. Sorting and removing change no number.
    int GetListNumber(int position) const { return rows[position].numberOffset + frontAdditions; }

    /// False when the spectrum is in the list already. Add a group from last to first to keep its order.
    bool AddToFront(const CSpectrum& spectrum);

    /// For restoring a saved list, whose rows are numbered in their order.
    void AddToBack(const CSpectrum& spectrum);

    /// For putting a changed spectrum in the place, and under the number, of a removed row.
    void InsertAt(int position, const CSpectrum& spectrum, int listNumber);

    /// The position of the first row of that spectrum.
    std::optional<int> Find(const SpectrumLocator& locator) const;
    bool Contains(const SpectrumLocator& locator) const { return ranks.contains(locator.Identity()); }

    /// Returns the list number that the row had.
    int RemoveAt(int position);

    /// Asks about each row once, from the top. Returns the positions that the removed rows had, ascending.
    std::vector<int> RemoveIf(const std::function<bool(const SpecListEntry&)>& isRemoved);

    /// Removes the rows of that library, as `RemoveIf` does, and renumbers the locators of the others.
    std::vector<int> OnLibraryRemoved(int removedIndex);

    void Clear() { *this = {}; }

    /// Names sort ascending at first and the other columns descending; sorting by the same column again turns the
    /// order round. `current` is the position of the focused row, or -1. Nothing for an empty list or no column.
    std::optional<SortResult> Sort(SpecListColumn column, int current, const SourceNamer& sourceName);

private:
    struct Row {
        SpecListEntry entry;
        /// The list number less `frontAdditions`, so that one increment renumbers every row.
        int numberOffset = 0;
        /// Never falls from one row to the next. Unlike a position it outlasts the coming and going of other rows.
        int rank = 0;
    };

    int RankForInsertion(int position) const;
    void RankAllRows();

    std::deque<Row> rows;
    int frontAdditions = 0;
    int additions = 0;
    SpecListColumn sortColumn = SpecListColumn::None;
    bool sortDescending = true;

    /// The rank of each row, by the identity of its spectrum.
    std::unordered_multimap<std::uint64_t, int> ranks;
};

}  // namespace zarnms
