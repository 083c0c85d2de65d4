/*
 * Changes the shared spectrum list and tells its views by signals. The list is changed before a
 * signal goes out, and rows are announced before a selection is requested, so that receivers find
 * the rows in place. Spectra given together keep their order, also when they are added at the
 * front. AddToSpecList reads its spectra from the libraries, while AddToFront, Restore and Replace
 * are handed them.
 */
#include "shell/shared_spec_list.h"

#include <algorithm>
#include <numeric>
#include <ranges>

#include "common/engine_client/search_engine.h"
#include "common/engine_client/spectrum_access.h"
#include "common/engine_client/unread_records.h"
#include "engine/library/read_batch.h"
#include "platform/messages.h"
#include "platform/progress.h"
#include "shell/shared_state.h"

namespace zarnms {

// Reads everything before it adds anything, so a cancelled reading leaves the list untouched.
void SharedSpecList::AddToSpecList(std::span<const SpectrumLocator> spectra, bool report) {
    std::optional<SpectrumLocator> firstPresent;
    int present = 0;
    std::vector<CSpectrum> read;
    UnreadRecords unread;
    {
        // Thousands of rows may be pasted or dropped at once: each read on its own would lock and check its library
        // again. The batch ends before any message, whose box lets other work through.
        const engine::ReadBatch batch;
        const auto count = static_cast<int>(spectra.size());
        const std::unique_ptr<Progress> progress = count > 1 ? OpenProgress("Reading spectra", 0, count) : nullptr;
        // Going backwards, A, B and C are read as C, B, A; each is then put at the front in turn,
        // and they stand as A, B, C.
        for (const SpectrumLocator& locator : spectra | std::views::reverse) {
            if (list.Contains(locator)) {
                // Overwritten at each find, so going backwards it ends as the first in the given
                // order.
                firstPresent = locator;
                ++present;
            } else if (auto spectrum = ReadSpectrum(workbench.Engine(), locator, {.texts = false, .unread = &unread})) {
                read.push_back(std::move(*spectrum));
            }
            if (progress) {
                progress->StepIt();
                // Half of a paste would be neither what the list held nor what was pasted.
                if (progress->IsCanceled())
                    return;
            }
        }
    }
    unread.Tell(UnreadRecords::spectra);

    int added = 0;
    for (const CSpectrum& spectrum : read)
        added += list.AddToFront(spectrum);
    if (added > 0)
        emit Inserted(0, added);
    // If one of three was present and two were added, `report` selects the present one, and
    // otherwise the added two are selected. Find must come after the adding, which has moved the
    // row.
    if (firstPresent && (added == 0 || report))
        emit SelectionRequested(list.Find(*firstPresent).value());
    else if (added > 0)
        emit SelectionOfAddedRequested(added);
    // A single one needs no message, since the selection shows it.
    if (report && present > 1)
        ShowMessage(Sprintf("%d spectra already in Spec. List", present));
}

int SharedSpecList::AddToFront(std::span<const CSpectrum> spectra) {
    int added = 0;
    for (const CSpectrum& spectrum : spectra | std::views::reverse)
        added += list.AddToFront(spectrum);
    if (added > 0) {
        emit Inserted(0, added);
        emit SelectionOfAddedRequested(added);
    }
    return added;
}

// Appends in the given order and requests no selection.
void SharedSpecList::Restore(std::span<const CSpectrum> spectra) {
    const int first = list.GetCount();
    for (const CSpectrum& spectrum : spectra)
        list.AddToBack(spectrum);
    if (!spectra.empty())
        emit Inserted(first, list.GetCount() - first);
}

void SharedSpecList::Replace(int row, const CSpectrum& spectrum) {
    // The new spectrum takes over the row and the list number of the old one.
    const int listNumber = list.RemoveAt(row);
    list.InsertAt(row, spectrum, listNumber);
    emit Replaced(row);
    emit Changed();
    emit SelectionRequested(row);
}

void SharedSpecList::RemoveFromSpecList(std::span<const int> rows) {
    if (rows.empty())
        return;
    // Rows must not repeat, or their count could match the whole list by mistake.
    if (std::ssize(rows) == list.GetCount()) {
        Clear();
        return;
    }
    int row = 0;
    // Rows must be in ascending order for the binary search. The counter relies on RemoveIf asking
    // once for each entry from the top: rows 1 and 3 of five match at the second and fourth call.
    emit Removed(list.RemoveIf([&](const SpecListEntry&) { return std::ranges::binary_search(rows, row++); }));
}

void SharedSpecList::Clear() {
    // The row numbers are made first, because the count is gone once the list is cleared.
    std::vector<int> rows(list.GetCount());
    std::iota(rows.begin(), rows.end(), 0);
    list.Clear();
    if (!rows.empty())
        emit Removed(rows);
}

int SharedSpecList::OnLibraryRemoved(int libraryIndex) {
    const std::vector<int> rows = list.OnLibraryRemoved(libraryIndex);
    if (!rows.empty())
        emit Removed(rows);
    return static_cast<int>(rows.size());
}

std::optional<CSpecList::SortResult> SharedSpecList::Sort(SpecListColumn column, int currentRow) {
    const CLibraryList& libraries = workbench.Engine().Libraries();
    const auto result =
        list.Sort(column, currentRow, [&](const SpectrumLocator& locator) { return libraries.GetSourceName(locator); });
    // Without a result, views are told nothing.
    if (result)
        emit Changed();
    return result;
}

}  // namespace zarnms
