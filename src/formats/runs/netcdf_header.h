#pragma once

#include <string_view>

namespace zarnms::formats {

/// Throws `Error` when the header of a classic or 64-bit netCDF file announces more than the file holds. The netCDF
/// library trusts these counts, and crashes on a corrupted one. netCDF-4 files pass unchecked.
void CheckNetCdfHeader(std::string_view bytes);

}  // namespace zarnms::formats
