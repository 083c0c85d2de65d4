#pragma once

#include <string_view>

namespace zarnms::formats {

/// Throws `Error` unless the file is in one of the layouts of netCDF 3 (classic, 64-bit offsets, 64-bit data) and its
/// header announces no more than the file holds. The netCDF library trusts these counts, and crashes on a corrupted
/// one; the HDF5 layout of netCDF 4 cannot be checked so, and is refused.
void CheckNetCdfHeader(std::string_view bytes);

}  // namespace zarnms::formats
