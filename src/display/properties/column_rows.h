#pragma once

#include <vector>

#include "common/view/list_view_props.h"

// What the property pages call the columns that can be switched off, in the order in which they list them.
namespace zarnms {

struct ColumnRow {
    /// The column is a `HitColumn` or a `ResultColumn`, which share one range of codes.
    template <typename Column>
    ColumnRow(Column column, const char* title, const char* remark = "")
        : code(static_cast<int>(column)), title(title), remark(remark) {}

    int code;
    const char* title;
    const char* remark;
};

std::vector<ColumnRow> HitColumnRows();
std::vector<ColumnRow> ResultColumnRows(DravoResultKind kind);

}  // namespace zarnms
