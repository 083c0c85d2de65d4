#pragma once

#include <string_view>

namespace zarnms::formats {

/// Throws `Error` when the header of a classic netCDF file announces more than the file holds. The netCDF library
/// trusts these counts, and crashes on a corrupted one. Other layouts pass unchecked.
void CheckNetCdfHeader(std::string_view bytes);

}  // namespace zarnms::formats
