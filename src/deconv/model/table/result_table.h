#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "common/spectrum/spectrum.h"
#include "common/view/result_columns.h"
#include "deconv/model/runs/run_record.h"
#include "deconv/model/table/result_rows.h"
#include "formats/tic.h"

namespace zarnms {

struct DravoResultsSettings;

/// Where a logarithmic axis puts an abundance of 0 when the rows give no better place.
inline constexpr double leastAbundanceShown = 1e-8;

using DravoTic = formats::TicPoint;

struct ValueRange {
    double low = 0;
    double high = 0;

    bool operator==(const ValueRange&) const = default;
};

/// The part of the chromatogram that the list is narrowed to, in minutes and in percent.
struct FilterWindow {
    ValueRange time;
    ValueRange abundance;
};

/// What a run has found. Only the rows of its kind are filled.
struct ResultSet {
    DravoResultKind kind = DravoResultKind::Ei;
    EiAnalysis riMode = EiAnalysis::WithCalibration;
    bool hasHybridColumns = false;
    /// The highest "Num" of the table's lines, whatever their rank.
    int listedSpectra = 0;
    /// The table's lines that are left out since their fields are not those of its header.
    int damagedLines = 0;
    std::vector<EiResultRow> eiRows;
    std::vector<MsmsResultRow> msmsRows;
    std::vector<DravoTic> tic;
    /// Makes a row's spectrum one that the program holds. A run has too many to keep them all in that form.
    std::function<CSpectrum(const ResultRow&)> importSpectrum;
};

/// A row and then the others of its XIC group in order of time; each of the first three is a list joined by "|".
struct XicInfo {
    /// Formulas, or the names of peptides.
    QString names;
    /// Empty for peptides.
    QString types;
    QString scans;
    QString header;
};

/// The header of a column.
QString GetColumnTitle(ResultColumn column);
/// Whether its cells are texts rather than numbers.
bool IsTextColumn(ResultColumn column);

/// The loaded results, sorted and filtered. Every `index` counts the visible rows only and is looked up in constant
/// time; one that names no row gives null, nothing or an empty value. `groupView` is the settings' `GroupView`.
class DeconvResultTable {
public:
    DeconvResultTable() = default;
    /// All rows are visible and unmerged, in the order given.
    explicit DeconvResultTable(ResultSet results);

    DravoResultKind Kind() const { return set.kind; }
    bool IsEi() const { return set.kind == DravoResultKind::Ei; }
    EiAnalysis RiMode() const { return set.riMode; }
    bool HasHybridColumns() const { return set.hasHybridColumns; }
    const std::vector<DravoTic>& Tic() const { return set.tic; }
    /// Why a run that was opened shows no row: it found nothing, or none of what it found has a hit in the libraries
    /// there are now. The two want different remedies, another run or another library.
    QString WhyNoRows() const;
    /// Where a logarithmic axis puts an abundance of 0.
    double AbundanceFloor() const { return abundanceFloor; }

    /// Hidden ones included.
    int CountRows() const { return static_cast<int>(set.eiRows.size() + set.msmsRows.size()); }

    int CountVisible() const { return static_cast<int>(visible.size()); }
    /// The position among all rows, or -1.
    int RowOfVisibleIndex(int index) const;
    const ResultRow* Row(int index) const;
    /// Null also for the other kind of results.
    const EiResultRow* EiRow(int index) const;
    const MsmsResultRow* MsmsRow(int index) const;
    /// Held by the program, from the first time that it is asked for.
    CSpectrum GetRowSpectrum(int index) const;
    double ShownTime(int index, bool groupView) const;
    double ShownAbundance(int index, bool groupView) const;

    /// The columns that these results offer.
    std::vector<ResultColumn> GetColumnIds() const;
    QString GetCellText(int index, ResultColumn column, bool groupView) const;

    /// Nothing for EI results.
    [[nodiscard]] std::optional<XicInfo> GetXicInfo(int index) const;

    /// Whether a better hit than the row's was dropped as an in-source fragment or an unusual adduct.
    bool IsInSourceHit(int index, const DravoResultsSettings& settings) const;

    /// Of all rows, and of the visible rows; nothing without any.
    [[nodiscard]] std::optional<ValueRange> GetTimeRange(bool groupView) const;
    [[nodiscard]] std::optional<ValueRange> GetValueRange(bool groupView) const;

    /// As a click on the header does: a second click turns the order round. Returns the index that the row `selected`
    /// has now, or -1; nothing when the column cannot be sorted.
    std::optional<int> SortByColumn(ResultColumn column, int selected, bool groupView);
    /// The last sort once more in the same direction, after the values that it went by have changed.
    std::optional<int> Resort(int selected, bool groupView);
    ResultColumn SortColumn() const { return sortColumn; }
    bool IsSortDescending() const { return sortDescending; }

    /// Decides anew which rows are visible. Returns the index that the row `selected` has now; 0 when it is hidden.
    int ApplyFilters(const DravoResultsSettings& settings, int selected = 0,
                     const std::optional<FilterWindow>& window = {});

    /// Narrows the list to the scans of these rows, until `ClearSelectedScans` and the next `ApplyFilters`.
    void ShowSelected(const std::vector<int>& indexes);
    void ClearSelectedScans() { selectedScans.clear(); }
    bool HasSelectedScans() const { return !selectedScans.empty(); }

    /// Merges the EI rows of one compound that lie within so many minutes of the best of them; 0 parts all rows again.
    /// The list follows with the next `ApplyFilters`.
    void MergeDuplicateIds(double window);

    /// Each returns how many rows have lost their hit. The rows themselves stay.
    int OnLibraryRemoved(int libraryIndex);
    int OnSpectrumRemoved(const SpectrumLocator& locator);

    /// The spectra that rows have handed out, which the program must go on holding.
    std::vector<SpectrumLocator> SpectraInUse() const;

private:
    template <typename Self, typename Visit>
    static decltype(auto) WithRows(Self& self, Visit visit) {
        return self.IsEi() ? visit(self.set.eiRows) : visit(self.set.msmsRows);
    }

    std::optional<int> Sort(ResultColumn column, bool descending, int selected, bool groupView);
    void KeepBestPerKey();
    void FilterBySelectedScans();
    void ListVisibleRows();
    /// -1 for a hidden row.
    int VisibleIndexOfRow(int row) const;

    ResultSet set;
    /// By `ResultRow::spectrumIndex`.
    mutable std::unordered_map<int, CSpectrum> importedSpectra;
    /// The positions of the rows that are not hidden, ascending.
    std::vector<int> visible;
    /// Ascending.
    std::vector<int> selectedScans;
    ResultColumn sortColumn = ResultColumn::Natural;
    bool sortDescending = true;
    double abundanceFloor = leastAbundanceShown;
};

}  // namespace zarnms
