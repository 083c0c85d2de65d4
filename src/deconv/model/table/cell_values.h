#pragma once

#include <QString>

#include <optional>
#include <variant>

#include "common/view/result_columns.h"
#include "deconv/model/table/result_rows.h"

namespace zarnms {

/// What a cell shows and is sorted by. A column that the row's kind lacks has neither a number nor a text.
using CellValue = std::variant<std::monostate, double, QString>;

CellValue ValueOf(const EiResultRow& row, ResultColumn column, bool groupView);
CellValue ValueOf(const MsmsResultRow& row, ResultColumn column, bool groupView);

/// The component's retention index, measured or else estimated, less its hit's. Nothing unless both are known.
[[nodiscard]] std::optional<int> RiDifferenceOf(const EiResultRow& row);

}  // namespace zarnms
