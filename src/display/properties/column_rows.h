#pragma once

#include "common/view/list_view_props.h"

#include <vector>

// What the property pages call the columns that can be switched off, in the order in which they list them.
namespace zarnms {

struct ColumnRow {
    int code;
    const char* title;
    const char* remark = "";
};

std::vector<ColumnRow> HitColumnRows();
std::vector<ColumnRow> ResultColumnRows(DravoResultKind kind);

}  // namespace zarnms
