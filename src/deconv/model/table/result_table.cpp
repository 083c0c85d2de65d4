/*
 * Holds the loaded rows of one run and answers questions about them by visible index. The
 * constructor takes over the result set, works out the floor of the logarithmic axis, and prepares
 * and lists the rows. From then on a visible index passes through `visible` to a position in the
 * row vector of the run's kind, and `WithRows` picks that vector for code that serves both kinds.
 * Spectra are imported on demand and kept in a cache shared by the const methods. Whatever changes
 * the order of the rows or their `hidden` flags has to be followed by `ListVisibleRows`, or the
 * indexes point at the wrong rows.
 */
#include "deconv/model/table/result_table.h"

#include <algorithm>
#include <tuple>

#include "platform/strings.h"

namespace zarnms {
namespace {

/// Half the smallest abundance of an ion chromatogram; nothing when none has any.
std::optional<double> XicFloor(const std::vector<MsmsResultRow>& rows) {
    // Abundances of 0 are passed over, as a logarithmic axis cannot place them. Halving keeps the
    // floor below the smallest real value: 0, 4 and 0.5 give 0.25.
    std::optional<double> floor;
    for (const MsmsResultRow& row : rows) {
        if (row.xicAbundance > 0 && (!floor || row.xicAbundance / 2 < *floor))
            floor = row.xicAbundance / 2;
    }
    return floor;
}

void Extend(std::optional<ValueRange>& range, double value) {
    // The first value becomes both ends, so that a range does not start from an invented 0.
    range = range ? ValueRange{std::min(range->low, value), std::max(range->high, value)} : ValueRange{value, value};
}

}  // namespace

DeconvResultTable::DeconvResultTable(ResultSet results) : set(std::move(results)) {
    // For EI results `msmsRows` is empty, so the default floor stays.
    abundanceFloor = XicFloor(set.msmsRows).value_or(abundanceFloor);
    KeepBestPerKey();
    MergeDuplicateIds(0);
    // Comes last, because the list stores positions and `hidden` flags as the steps before have
    // left them.
    ListVisibleRows();
}

QString DeconvResultTable::WhyNoRows() const {
    // Every component and every MS/MS spectrum of a run has a line in its table, with a hit or without; peptide tables
    // list only the spectra that a peptide was found for.
    if (set.kind == DravoResultKind::Peptide)
        return "No spectrum of this run has a hit in the present libraries.";
    if (set.listedSpectra == 0)
        return IsEi() ? "The analysis found no compounds in this run." : "This run has no MS/MS spectra.";
    return IsEi() ? "None of the compounds of this run has a hit in the present libraries."
                  : "None of the spectra of this run has a hit in the present libraries.";
}

int DeconvResultTable::RowOfVisibleIndex(int index) const {
    return index >= 0 && index < CountVisible() ? visible[index] : -1;
}

int DeconvResultTable::VisibleIndexOfRow(int row) const {
    // The binary search relies on `visible` being ascending, which `ListVisibleRows` ensures by
    // walking the rows in order. With `visible` 0, 3, 7, row 3 gives 1 and row 4 gives -1, since
    // the search stops at 7.
    const auto found = std::ranges::lower_bound(visible, row);
    return found != visible.end() && *found == row ? static_cast<int>(found - visible.begin()) : -1;
}

void DeconvResultTable::ListVisibleRows() {
    visible.clear();
    WithRows(*this, [&](const auto& rows) {
        for (int row = 0; row < std::ssize(rows); ++row) {
            if (!rows[row].hidden)
                visible.push_back(row);
        }
    });
}

const ResultRow* DeconvResultTable::Row(int index) const {
    if (IsEi())
        return EiRow(index);
    return MsmsRow(index);
}

const EiResultRow* DeconvResultTable::EiRow(int index) const {
    const int row = RowOfVisibleIndex(index);
    // The kind is checked too, because the same position could otherwise be looked up in the
    // vector that this kind leaves empty.
    return row >= 0 && IsEi() ? &set.eiRows[row] : nullptr;
}

const MsmsResultRow* DeconvResultTable::MsmsRow(int index) const {
    const int row = RowOfVisibleIndex(index);
    return row >= 0 && !IsEi() ? &set.msmsRows[row] : nullptr;
}

CSpectrum DeconvResultTable::GetRowSpectrum(int index) const {
    const ResultRow* row = Row(index);
    // Leaves before the cache is touched, so that a missing row or importer adds no empty entry.
    if (!row || !set.importSpectrum)
        return {};
    // The key is the spectrum's position in the run and not the row's, so the entry stays right
    // after a sort, and rows with the same `spectrumIndex` share one import.
    const auto [entry, isNew] = importedSpectra.try_emplace(row->spectrumIndex);
    if (isNew)
        entry->second = set.importSpectrum(*row);
    return entry->second;
}

double DeconvResultTable::ShownTime(int index, bool groupView) const {
    const int row = RowOfVisibleIndex(index);
    return WithRows(*this, [&](const auto& rows) { return row < 0 ? 0 : zarnms::ShownTime(rows[row], groupView); });
}

double DeconvResultTable::ShownAbundance(int index, bool groupView) const {
    const int row = RowOfVisibleIndex(index);
    return WithRows(*this,
                    [&](const auto& rows) { return row < 0 ? 0 : zarnms::ShownAbundance(rows[row], groupView); });
}

std::optional<XicInfo> DeconvResultTable::GetXicInfo(int index) const {
    const MsmsResultRow* chosen = MsmsRow(index);
    if (!chosen)
        return std::nullopt;
    std::vector<const MsmsResultRow*> group;
    // Goes through all rows and not only the visible ones, so members of the group that a filter
    // hides are listed as well.
    for (const MsmsResultRow& row : set.msmsRows) {
        // Spectra on their own have nothing to do with each other.
        if (&row != chosen && row.xicPrimary == chosen->xicPrimary && row.xicPrimary > 0)
            group.push_back(&row);
    }
    // The scan number settles equal retention times.
    std::ranges::stable_sort(group, {},
                             [](const MsmsResultRow* row) { return std::tuple(row->retentionTime, row->scan); });
    // The chosen row goes in front whatever its time: scan 120 chosen from a group with 118 and
    // 125 gives "120|118|125". A row without a group stands alone.
    group.insert(group.begin(), chosen);

    const bool peptides = set.kind == DravoResultKind::Peptide;
    QStringList names, types, scans;
    for (const MsmsResultRow* row : group) {
        names += peptides ? row->name : row->formula;
        types += row->precursorType;
        scans += QString::number(row->scan);
    }
    return XicInfo{names.join(u'|'), peptides ? QString() : types.join(u'|'), scans.join(u'|'),
                   Sprintf("XicNum=%d", chosen->xicPrimary)};
}

std::optional<ValueRange> DeconvResultTable::GetTimeRange(bool groupView) const {
    std::optional<ValueRange> range;
    // Hidden rows count, so filtering leaves the time range as it is.
    WithRows(*this, [&](const auto& rows) {
        for (const auto& row : rows)
            Extend(range, zarnms::ShownTime(row, groupView));
    });
    return range;
}

std::optional<ValueRange> DeconvResultTable::GetValueRange(bool groupView) const {
    std::optional<ValueRange> range;
    // Goes by visible index, so this range does follow the filters. `ShownAbundance` caps its
    // values at 100, and the upper end with them.
    for (int index = 0; index < CountVisible(); ++index)
        Extend(range, ShownAbundance(index, groupView));
    return range;
}

int DeconvResultTable::OnLibraryRemoved(int libraryIndex) {
    int lost = 0;
    WithRows(*this, [&](auto& rows) {
        for (ResultRow& row : rows) {
            // `HasHit` comes first so that a row without a hit is not counted as having lost one.
            // Hidden rows are included.
            if (row.HasHit() && !row.hit.OnLibraryRemoved(libraryIndex))
                ++lost;
        }
    });
    return lost;
}

int DeconvResultTable::OnSpectrumRemoved(const SpectrumLocator& locator) {
    int lost = 0;
    WithRows(*this, [&](auto& rows) {
        for (ResultRow& row : rows) {
            if (row.HasHit() && row.hit.IsSameSpectrum(locator)) {
                // An empty locator makes `HasHit` false, so a second call for the same spectrum
                // does not count the row again. The other fields of the row are left as they are.
                row.hit = {};
                ++lost;
            }
        }
    });
    return lost;
}

std::vector<SpectrumLocator> DeconvResultTable::SpectraInUse() const {
    std::vector<SpectrumLocator> locators;
    locators.reserve(importedSpectra.size());
    // The cache is unordered, so the locators come in no particular order.
    for (const auto& [position, spectrum] : importedSpectra)
        locators.push_back(spectrum->locator);
    return locators;
}

}  // namespace zarnms
