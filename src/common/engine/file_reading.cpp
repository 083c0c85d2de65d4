#include "common/engine/file_reading.h"

#include <algorithm>
#include <utility>

#include "base/error.h"
#include "base/parallel.h"
#include "common/engine/request.h"
#include "common/spectrum/engine_conversion.h"
#include "engine/api/import_conversion.h"
#include "engine/api/owned_spectrum_buffer.h"
#include "engine/api/spectrum_conversion.h"
#include "formats/spectrum_file.h"

namespace zarnms {
namespace {

/// So many spectra pass through one buffer, which costs more to make than to fill.
constexpr std::size_t batchSize = 128;

std::int32_t ImportMode(const FileReadOptions& options) {
    using namespace requestMode;
    std::int32_t mode = (options.peakAccuracy + 1) << importProductAccuracyShift |
                        (options.precursorAccuracy + 1) << importPrecursorAccuracyShift |
                        (options.inSourceAccuracy + 1) << importInSourceAccuracyShift;
    if (options.synonyms)
        mode |= importSynonyms;
    if (options.accurateMs1Mode != 0)
        mode |= options.accurateMs1Mode == 1 ? importAccurateMs1Mode1 : importAccurateMs1Mode2;
    return mode;
}

std::optional<CSpectrum> ReadEntry(const formats::SpectrumFile& file, int position, const formats::ImportOptions& options,
                                   EngineSpectrumBuffer& buffer) {
    if (position < 0 || std::cmp_greater_equal(position, file.Count()))
        return std::nullopt;
    try {
        engine::WriteSpectrumBuffer(file.Read(position, options), buffer);
    } catch (const Error&) {
        return std::nullopt;
    }
    return CSpectrum(FromEngineBuffer(buffer));
}

}  // namespace

void SetReadOptions(Request& request, const FileReadOptions& options) {
    request.mode = ImportMode(options);
    request.shared.importing = {options.mzFactor - 1, options.mzOffset, options.thresholdPercent / 100,
                                options.thresholdAbsolute};
    request.SetUnspecifiedRi(options.riType);
}

std::vector<std::optional<CSpectrum>> ReadFileSpectra(const std::filesystem::path& path, std::span<const int> positions,
                                                      const FileReadOptions& options) {
    Request request;
    SetReadOptions(request, options);
    const formats::ImportOptions importOptions = engine::ImportOptionsOf(request);
    const formats::SpectrumFile file(path);

    std::vector<std::optional<CSpectrum>> spectra(positions.size());
    ParallelFor((positions.size() + batchSize - 1) / batchSize, [&](std::size_t batch) {
        const OwnedSpectrumBuffer buffer;
        for (std::size_t i = batch * batchSize; i < std::min((batch + 1) * batchSize, positions.size()); ++i)
            spectra[i] = ReadEntry(file, positions[i], importOptions, *buffer);
    });
    return spectra;
}

}  // namespace zarnms
