#include "fuzz_reader.h"

/// GC-MS runs in netCDF, read in memory after our check of the header, and then by the library's own parser.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return zarnms::test::FuzzRunReader("input.cdf", "CDF", data, size);
}
