#pragma once

#include <QObject>

#include <span>
#include <vector>

#include "common/spec_list/spec_list.h"

namespace zarnms {

class SharedState;

/// The one Spec List as the windows see it: read it with `->`; every change is announced after it has been made.
class SharedSpecList : public QObject {
    Q_OBJECT

public:
    explicit SharedSpecList(SharedState& workbench) : workbench(workbench) {}

    const CSpecList* operator->() const { return &list; }
    const CSpecList& operator*() const { return list; }

    /// Puts the spectra that are not yet in the list at its top, in their order, and selects the first. When all are
    /// there already, selects that. With `report`, tells the user of more than one that was. Several are read under a
    /// progress window, whose Cancel leaves the list as it was.
    void AddToSpecList(std::span<const SpectrumLocator> spectra, bool report);

    /// Puts spectra at the top, in their order, and counts those that were new.
    int AddToFront(std::span<const CSpectrum> spectra);

    /// Appends the rows of a saved session.
    void Restore(std::span<const CSpectrum> spectra);

    /// Puts a changed spectrum in the place, and under the number, of a row.
    void Replace(int row, const CSpectrum& spectrum);

    /// The rows must be ascending and without repeats.
    void RemoveFromSpecList(std::span<const int> rows);
    void Clear();

    /// Counts the rows that went with the library.
    int OnLibraryRemoved(int libraryIndex);

    std::optional<CSpecList::SortResult> Sort(SpecListColumn column, int currentRow);

signals:
    void Inserted(int first, int count);

    /// The rows as they were numbered before, ascending.
    void Removed(const std::vector<int>& rows);

    /// The rows are as many as before, but hold other spectra.
    void Changed();
    /// Before `Changed`, for a row that holds a changed spectrum, which may have kept its locator.
    void Replaced(int row);

    void SelectionRequested(int row);
    /// For the `count` spectra just added at the top.
    void SelectionOfAddedRequested(int count);

private:
    SharedState& workbench;
    CSpecList list;
};

}  // namespace zarnms
