#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <vector>

#include "base/error.h"
#include "dravo/deconvolution.h"
#include "dravo/settings.h"
#include "dravo/signal/mass_axis.h"
#include "dravo/signal/recording.h"
#include "fuzz_files.h"

/// A GC-MS run as RunDravo reads it, on whole masses, or as the cluster does, on the accurate masses that recur, and
/// deconvolved with settings that the input's size chooses among.
/// The components must be as the result files describe them: numbered from 1 in order of time, with finite values and
/// peaks in ascending m/z, and, where the file numbers its scans in rising order, each at a scan of its own within its
/// first and last.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms;
    const bool netCdf = size >= 3 && test::AsText(data, 3) == "CDF";
    dravo::Recording recording;
    try {
        recording = dravo::ReadRecording(test::WriteInput(netCdf ? "run.cdf" : "run.mzML", data, size));
    } catch (const Error&) {
        return 0;
    }
    const dravo::Settings settings{
        .componentWidth = static_cast<int>(4 + size % 20),
        .adjacentSubtraction = static_cast<dravo::AdjacentSubtraction>(size % 3),
        .resolution = static_cast<dravo::Level>(size / 3 % 3),
        .sensitivity = static_cast<int>(1 + size % dravo::Settings::mostSensitive),
        .shape = static_cast<dravo::Level>(size / 9 % 3),
        .scanDirection = static_cast<dravo::ScanDirection>(static_cast<int>(size / 27 % 3) - 1),
        .combinedScans = static_cast<int>(1 + size % 3),
    };
    std::vector<dravo::Component> components;
    try {
        if (size % 2 == 0) {
            components = dravo::DeconvolveEachPolarity(recording, settings);
        } else {
            components = dravo::DeconvolveEachPolarity(
                recording, settings, [](const dravo::Recording& scans) { return dravo::MassAxis(scans, {}); });
        }
    } catch (const Error&) {
        return 0;
    }
    // A file may number its scans out of order, or give two one number, which its components then share.
    const bool numbersRise = std::ranges::adjacent_find(recording.chromatogram, std::ranges::greater_equal{},
                                                        &formats::TicPoint::scan) == recording.chromatogram.end();
    std::set<int> scans;
    double time = -INFINITY;
    for (std::size_t i = 0; i < components.size(); ++i) {
        const formats::ComponentDescription& description = components[i].description;
        if (description.number != static_cast<int>(i + 1) || (!scans.insert(description.scan).second && numbersRise))
            std::abort();
        if (numbersRise && (description.scan < description.firstScan || description.scan > description.lastScan))
            std::abort();
        if (!std::isfinite(description.retentionTime) || description.retentionTime < time)
            std::abort();
        time = description.retentionTime;
        for (const double value : {description.abundance, description.purity, description.signalToNoise,
                                   components[i].widthInSeconds, components[i].modelMz}) {
            if (!std::isfinite(value))
                std::abort();
        }
        const auto& peaks = components[i].peaks;
        for (std::size_t p = 0; p < peaks.size(); ++p) {
            if (!std::isfinite(peaks[p].mz) || !std::isfinite(peaks[p].intensity) ||
                (p > 0 && peaks[p].mz < peaks[p - 1].mz))
                std::abort();
        }
    }
    return 0;
}
