#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/tic.h"

/// The total-ion chromatograms that the deconvolution writes beside its results.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms::formats;
    const auto points = FromTic({reinterpret_cast<const char*>(data), size});
    if (FromTic(ToTic(points)).size() != points.size())
        std::abort();
    return 0;
}
