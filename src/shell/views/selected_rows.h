#pragma once

#include <QItemSelectionModel>

#include <algorithm>
#include <vector>

namespace zarnms {

/// Ascending. Unlike the selection model's own list of rows, this is quick for a hundred thousand.
inline std::vector<int> SelectedRowsOf(const QItemSelectionModel& model) {
    std::vector<int> selected;
    for (const QItemSelectionRange& range : model.selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            selected.push_back(row);
    }
    std::ranges::sort(selected);
    selected.erase(std::ranges::unique(selected).begin(), selected.end());
    return selected;
}

}  // namespace zarnms
