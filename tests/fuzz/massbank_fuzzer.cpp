/*
 * Hands the fuzz input to the spectrum reader as "input.mb".
 */
#include "fuzz_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return zarnms::test::FuzzSpectrumReader("input.mb", data, size);
}
