/*
 * Reads single spectra out of a file's text that was loaded once, and translates the read options
 * into the engine's form. The constructor fixes the options for all later reads. A read parses the
 * spectrum at a position and then passes it through an engine buffer to become the program's
 * record.
 */
#include "common/engine_client/file_reading.h"

#include <utility>

#include "base/error.h"
#include "base/files.h"
#include "common/engine_client/engine_request.h"
#include "common/spectrum/engine_conversion.h"
#include "engine/api/import_conversion.h"
#include "engine/api/owned_spectrum_buffer.h"
#include "engine/api/spectrum_conversion.h"

namespace zarnms {
namespace {

std::int32_t ImportMode(const FileReadOptions& options) {
    using namespace requestMode;
    // Each accuracy is stored plus one, so 0 decimals becomes 1 and differs from a field that was
    // left at zero.
    std::int32_t mode = (options.peakAccuracy + 1) << importProductAccuracyShift |
                        (options.precursorAccuracy + 1) << importPrecursorAccuracyShift |
                        (options.inSourceAccuracy + 1) << importInSourceAccuracyShift;
    if (options.synonyms)
        mode |= importSynonyms;
    if (options.accurateMs1Mode != 0)
        mode |= options.accurateMs1Mode == 1 ? importAccurateMs1Mode1 : importAccurateMs1Mode2;
    return mode;
}

}  // namespace

void SetReadOptions(Request& request, const FileReadOptions& options) {
    request.mode = ImportMode(options);
    // The factor is stored as its distance from 1, so an unchanged scale is 0, and a threshold of
    // 5 percent becomes 0.05.
    request.shared.importing = {options.mzFactor - 1, options.mzOffset, options.thresholdPercent / 100,
                                options.thresholdAbsolute};
    request.SetUnspecifiedRi(options.riType);
}

FileSpectra::FileSpectra(const std::filesystem::path& path, const FileReadOptions& options)
    : file(path, ReadFile(path)) {
    // This request is never run. It only carries the options through SetReadOptions, so they are
    // encoded just as for a request that does run.
    Request request;
    SetReadOptions(request, options);
    importOptions = engine::ImportOptionsOf(request);
}

std::optional<CSpectrum> FileSpectra::Read(int position) const {
    const auto spectrum = Parse(position);
    if (!spectrum)
        return std::nullopt;
    const OwnedSpectrumBuffer buffer;
    engine::WriteSpectrumBuffer(*spectrum, *buffer);
    return CSpectrum(FromEngineBuffer(*buffer));
}

std::optional<formats::Spectrum> FileSpectra::Parse(int position) const {
    if (position < 0 || std::cmp_greater_equal(position, file.Count()))
        return std::nullopt;
    try {
        return file.Read(position, importOptions);
    } catch (const Error&) {
        // A spectrum that cannot be parsed looks the same to the caller as a position outside the
        // file.
        return std::nullopt;
    }
}

}  // namespace zarnms
