#pragma once

#include <functional>
#include <vector>

#include "common/spectrum/spectrum.h"

namespace zarnms {

/// The spectra of the comparison window, the one of them that is compared with the top spectrum (the focused row), and
/// the page of them that is shown. The focused row is on the page whenever the page has rows.
class CompareList {
public:
    const std::vector<CSpectrum>& Spectra() const { return spectra; }
    int Count() const { return static_cast<int>(spectra.size()); }
    /// -1 only while the list is empty.
    int FocusedRow() const { return focusedRow; }
    const CSpectrum* Focused() const { return spectra.empty() ? nullptr : &spectra[focusedRow]; }

    /// The setting, 0 and up; a page never has more rows than the list.
    void SetSpectraOnPage(int count);
    int RowsOnPage() const;
    /// The row at the top of the page.
    int TopRow() const;

    /// A position outside the list appends. At the head, the first of them takes the focus and the page goes to the
    /// top; elsewhere the focused spectrum keeps it, and a page that began at or after the position moves down with
    /// the spectra it showed.
    void Insert(int position, std::vector<CSpectrum> added);
    /// Asks about each spectrum once, in order, and returns how many went. The focused spectrum keeps the focus while
    /// it stays; else the top row of the page that is left takes it.
    int RemoveIf(const std::function<bool(CSpectrum&)>& isGone);
    int Remove(int first, int count);
    /// The spectrum ends at `to`, which takes the focus.
    void Move(int from, int to);

    /// Clamps the row into the list and brings it onto the page. False when the focus stays where it was.
    bool Focus(int row);
    /// Page Down (`direction` 1) and Page Up (-1): to the last or top row of the page, or, when the focus is there
    /// already, a page further.
    bool TurnPage(int direction);

private:
    void ShowFocusedRow();

    std::vector<CSpectrum> spectra;
    int focusedRow = -1;
    int topRow = 0;
    int spectraOnPage = 1;
};

}  // namespace zarnms
