#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_files.h"
#include "mzmlscan/mzmlscan.h"

/// The mzML that mzmlscan rewrites: the accessions of its parameter groups change once, and nothing else does.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms;
    constexpr std::string_view accession = "MS:1002523";
    std::string text(test::AsText(data, size));
    const bool changed = ReplaceGroupAccessions(text, accession);
    if (changed == (text == test::AsText(data, size)) || ReplaceGroupAccessions(text, accession))
        std::abort();
    return 0;
}
