#include "fuzz_reader.h"

/// The content chooses among the XML formats; netcdf_fuzzer has the netCDF files.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return zarnms::test::FuzzRunReader("input", "<", data, size);
}
