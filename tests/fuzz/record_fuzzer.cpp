#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/error.h"
#include "engine/library/record_codec.h"

/// A spectrum as a row of a library's "library.db" keeps it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms;
    formats::Spectrum spectrum;
    try {
        spectrum = engine::DecodeRecord({reinterpret_cast<const char*>(data), size});
    } catch (const Error&) {
        return 0;
    }
    // Whatever was read is stored again when the spectrum is edited.
    const formats::Spectrum again = engine::DecodeRecord(engine::EncodeRecord(spectrum));
    if (again.peaks.size() != spectrum.peaks.size() || again.accuratePeaks.size() != spectrum.accuratePeaks.size())
        std::abort();
    return 0;
}
