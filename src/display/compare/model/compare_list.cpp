/*
 * Keeps the spectra with a focused row and the top row of the page, and repairs both when the list
 * changes. ShowFocusedRow then shifts the page just far enough to contain the focus.
 */
#include "display/compare/model/compare_list.h"

#include <algorithm>
#include <optional>

namespace zarnms {

void CompareList::SetSpectraOnPage(int count) {
    spectraOnPage = std::max(count, 0);
    ShowFocusedRow();
}

int CompareList::RowsOnPage() const {
    return std::min(Count(), spectraOnPage);
}

int CompareList::TopRow() const {
    // Keeps the last page full: 10 spectra with 4 on a page give 6 as the highest top row.
    return std::clamp(topRow, 0, std::max(Count() - std::max(RowsOnPage(), 1), 0));
}

void CompareList::Insert(int position, std::vector<CSpectrum> added) {
    if (added.empty())
        return;
    if (position < 0 || position > Count())
        position = Count();
    const int count = static_cast<int>(added.size());
    spectra.insert(spectra.begin() + position, std::make_move_iterator(added.begin()),
                   std::make_move_iterator(added.end()));
    if (position == 0 || focusedRow < 0) {
        focusedRow = topRow = 0;
        return;
    }
    // The focus stays on its spectrum: with row 5 focused, 2 spectra inserted at 3 move it to 7.
    if (position <= focusedRow)
        focusedRow += count;
    if (position <= topRow)
        topRow += count;
    ShowFocusedRow();
}

int CompareList::RemoveIf(const std::function<bool(CSpectrum&)>& isGone) {
    std::vector<CSpectrum> kept;
    std::optional<int> keptFocus;
    for (int row = 0; row < Count(); ++row) {
        if (isGone(spectra[row]))
            continue;
        if (row == focusedRow)
            keptFocus = static_cast<int>(kept.size());
        kept.push_back(std::move(spectra[row]));
    }
    const int removed = Count() - static_cast<int>(kept.size());
    spectra = std::move(kept);
    if (spectra.empty())
        topRow = 0;
    topRow = TopRow();
    // When the focused spectrum is gone, the focus falls to the page's top row, already clamped to
    // the shorter list.
    focusedRow = spectra.empty() ? -1 : keptFocus.value_or(topRow);
    ShowFocusedRow();
    return removed;
}

int CompareList::Remove(int first, int count) {
    int row = 0;
    return RemoveIf([&](CSpectrum&) {
        // Counts the calls, so it relies on RemoveIf asking once for each row, in order.
        const int offset = row++ - first;
        return offset >= 0 && offset < count;
    });
}

void CompareList::Move(int from, int to) {
    CSpectrum moved = std::move(spectra.at(from));
    spectra.erase(spectra.begin() + from);
    // The target counts without the moved spectrum: moving 1 to 3 turns A B C D into A C D B.
    to = std::clamp(to, 0, Count());
    spectra.insert(spectra.begin() + to, std::move(moved));
    focusedRow = to;
    ShowFocusedRow();
}

bool CompareList::Focus(int row) {
    if (spectra.empty())
        return false;
    row = std::clamp(row, 0, Count() - 1);
    if (row == focusedRow)
        return false;
    focusedRow = row;
    ShowFocusedRow();
    return true;
}

bool CompareList::TurnPage(int direction) {
    const int pageRows = std::max(RowsOnPage(), 1);
    const int edgeRow = direction < 0 ? TopRow() : TopRow() + pageRows - 1;
    // Goes to the page's edge first, then a page further: with 4 rows from 0 and row 1 focused,
    // Page Down gives 3, then 7.
    return Focus(focusedRow == edgeRow ? edgeRow + direction * pageRows : edgeRow);
}

void CompareList::ShowFocusedRow() {
    if (focusedRow < 0)
        return;
    topRow = std::clamp(TopRow(), focusedRow - std::max(RowsOnPage(), 1) + 1, focusedRow);
}

}  // namespace zarnms
