/*
 * Sorts the rows of a result table by one column and keeps track of the selected row. Choosing a
 * column and repeating the last sort both end in `Sort`, which has a key worked out for each row,
 * gets the new order as a list of old positions, moves the rows accordingly and lists the visible
 * ones again. The column and direction are remembered only when the sort took place, so a column
 * without keys leaves the table as it was.
 */
#include <algorithm>

#include "deconv/model/table/cell_values.h"
#include "deconv/model/table/result_table.h"

namespace zarnms {
namespace {

using enum ResultColumn;

/// A row's place in a sort, worked out once.
struct SortKey {
    // A key fills either this or `text`; the other keeps its default.
    double number = 0;
    QString text;
    /// Orders equal keys, always upwards.
    double tie = 0;
    // The position before the sort.
    int row = 0;
};

bool AlwaysAscends(ResultColumn column) {
    return column == Natural || column == HybridDeltaFormula;
}

CellValue KeyOf(const EiResultRow& row, ResultColumn column, bool groupView) {
    return column == EstimatedRi ? CellValue() : ValueOf(row, column, groupView);
}

// The natural order is by retention time in the group view and by scan otherwise.
CellValue KeyOf(const MsmsResultRow& row, ResultColumn column, bool groupView) {
    return ValueOf(row, column != Natural ? column : groupView ? RetentionTime : Scan, groupView);
}

// Ties are compared upwards whatever the direction, so a negated value makes them descend: scans 5
// and 9 become -5 and -9, and 9 comes first. A tie of 0 for all rows leaves them in their earlier
// order, since the sort is stable.
double TieOf(const EiResultRow& row, ResultColumn column, bool descending, bool /*groupView*/) {
    if (descending && column == Abundance)
        return 0;
    const double tie = column == Formula ? row.scan : row.cnValue;
    return descending ? -tie : tie;
}

// Equal numbers of matched peaks stay in ascending scan order even when the column descends.
double TieOf(const MsmsResultRow& row, ResultColumn column, bool descending, bool groupView) {
    if (descending && column == Abundance && !groupView)
        return 0;
    const double tie = row.scan;
    return descending && column != MatchedPeaks ? -tie : tie;
}

/// The rows' positions in their new order; none when the column has no key for them.
template <typename Row>
std::vector<int> SortedOrder(const std::vector<Row>& rows, ResultColumn column, bool descending, bool groupView) {
    std::vector<SortKey> keys(rows.size());
    for (int row = 0; row < std::ssize(rows); ++row) {
        SortKey& key = keys[row];
        // A number is taken as it is. Databases come as text but are compared as numbers, so that
        // 10 follows 9; text that is no number counts as 0. Other text is case-folded, so that
        // case does not affect the order.
        const CellValue value = KeyOf(rows[row], column, groupView);
        if (const auto* number = std::get_if<double>(&value))
            key.number = *number;
        else if (column == Databases)
            key.number = std::get<QString>(value).toInt();
        else if (const auto* text = std::get_if<QString>(&value))
            key.text = text->toCaseFolded();
        else
            return {};
        key.tie = TieOf(rows[row], column, descending, groupView);
        key.row = row;
    }

    const bool byText = column != Natural && IsTextColumn(column);
    std::vector<const SortKey*> sorted;
    sorted.reserve(keys.size());
    for (const SortKey& key : keys)
        sorted.push_back(&key);
    // Sorts pointers, so the keys with their strings stay in place; `keys` must not grow or shrink
    // from here on.
    std::stable_sort(sorted.begin(), sorted.end(), [=](const SortKey* a, const SortKey* b) {
        const double difference = byText ? a->text.compare(b->text) : a->number - b->number;
        // For 7 and 3 the difference is 4, which puts 7 first when descending and 3 first when
        // ascending.
        return difference == 0 ? a->tie < b->tie : (difference > 0) == descending;
    });
    std::vector<int> order;
    order.reserve(sorted.size());
    for (const SortKey* key : sorted)
        order.push_back(key->row);
    return order;
}

// `order` has to name each row exactly once, since the rows are moved out: {2, 0, 1} puts the old
// row 2 first.
template <typename Row>
void Rearrange(std::vector<Row>& rows, const std::vector<int>& order) {
    std::vector<Row> arranged;
    arranged.reserve(rows.size());
    for (const int row : order)
        arranged.push_back(std::move(rows[row]));
    rows = std::move(arranged);
}

}  // namespace

std::optional<int> DeconvResultTable::SortByColumn(ResultColumn column, int selected, bool groupView) {
    // The same column again reverses the direction. A new one starts descending, except for names.
    return Sort(column, column == sortColumn ? !sortDescending : column != Name, selected, groupView);
}

std::optional<int> DeconvResultTable::Resort(int selected, bool groupView) {
    return Sort(sortColumn, sortDescending, selected, groupView);
}

std::optional<int> DeconvResultTable::Sort(ResultColumn column, bool descending, int selected, bool groupView) {
    const std::vector<int> order = WithRows(*this, [&](const auto& rows) {
        // Some columns ignore the direction, but the one asked for is still stored below.
        return SortedOrder(rows, column, descending && !AlwaysAscends(column), groupView);
    });
    if (order.empty())
        return std::nullopt;
    // A row's new position is where its old one stands in `order`: with {2, 0, 1}, old row 0
    // becomes row 1. This has to come before the visible rows are listed again, as `selected`
    // refers to the old list.
    const auto selectedRow = std::ranges::find(order, RowOfVisibleIndex(selected)) - order.begin();
    WithRows(*this, [&](auto& rows) { Rearrange(rows, order); });
    ListVisibleRows();
    sortColumn = column;
    sortDescending = descending;
    return VisibleIndexOfRow(static_cast<int>(selectedRow));
}

}  // namespace zarnms
