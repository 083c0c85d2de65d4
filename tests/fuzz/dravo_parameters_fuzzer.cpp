#include <cstdint>
#include <cstdlib>

#include "base/error.h"
#include "dravo/api/dravo_api.h"
#include "dravo/settings.h"
#include "fuzz_files.h"

/// The parameter file that RunDravo takes its settings from: what it gives a session lies in the ranges of the
/// settings, and the rest is refused.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms;
    using dravo::Settings;
    try {
        const DravoHandle session = DRAVO_InitDLLEx(test::WriteInput("parameters.ini", data, size), "ON-SITE PARMS");
        const auto within = [](int value, int least, int most) { return value >= least && value <= most; };
        const DravoDeconvRecord& deconvolution = session->deconvolution;
        const DravoInstrRecord& instrument = session->instrument;
        if (!within(deconvolution.componentWidth, Settings::narrowestComponent, Settings::widestComponent) ||
            !within(deconvolution.adjacentSubtraction, 0, 2) || !within(deconvolution.resolution, 0, 2) ||
            !within(deconvolution.sensitivity, Settings::leastSensitive, Settings::mostSensitive) ||
            !within(deconvolution.shapeRequirements, 0, 2) || !within(instrument.scanDirection, -1, 1) ||
            !within(instrument.combinedScans, 1, Settings::mostCombinedScans) ||
            session->ident.useCalibration != !session->libs.calibrationFile.empty())
            std::abort();
    } catch (const Error&) {
    }
    return 0;
}
