#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <span>
#include <vector>

#include "dravo/deconvolution.h"
#include "engine/search/searcher.h"
#include "formats/spectrum_record.h"
#include "support/simulated_run.h"

// How well deconvolution gives back the spectra that were put into a simulated run.
namespace zarnms::test {

inline dravo::Recording Record(const std::vector<formats::Scan>& scans) {
    dravo::Recording recording;
    for (const formats::Scan& scan : scans)
        recording.Add(scan);
    return recording;
}

/// With the uncertain peaks, as the batch search takes it.
inline formats::Spectrum SpectrumOf(const dravo::Component& component) {
    std::vector<formats::AccuratePeak> peaks;
    for (const formats::ComponentPeak& peak : component.peaks)
        peaks.push_back({peak.mz, peak.intensity});
    formats::Spectrum spectrum;
    spectrum.peaks = formats::ToIntegerPeaks(peaks);
    return spectrum;
}

inline int Match(const formats::Spectrum& unknown, const formats::Spectrum& reference) {
    return engine::Compare(unknown, reference, {}).scores.match;
}

struct Recovery {
    /// The shares of the compounds with a match of 850 or more: of their component, and of the scan at their apex.
    double deconvolved = 0;
    double plainApex = 0;
    double componentsPerCompound = 0;
};

/// Random spectra elute in clusters of one to three, half a width to one and a half apart. Their heights span a factor
/// of 30, their widths vary, and every third cluster tails.
inline Recovery MeasureRecovery(std::span<const formats::Spectrum> library, double width, unsigned seed,
                                const dravo::Settings& settings = {}) {
    constexpr int clusters = 150;
    constexpr int goodMatch = 850;
    std::mt19937 random(seed);
    const auto between = [&](double low, double high) { return std::uniform_real_distribution(low, high)(random); };
    SimulatedRun run{.seed = seed};
    std::vector<const formats::Spectrum*> compounds;
    double apex = 0;
    for (int cluster = 0; cluster < clusters; ++cluster) {
        const double clusterWidth = width * between(0.85, 1.15);
        apex += width * between(3, 8);
        for (auto members = 1 + random() % 3; members > 0; --members) {
            apex += clusterWidth * between(0.5, 1.5);
            compounds.push_back(&library[random() % library.size()]);
            run.elutions.push_back({PeaksOf(*compounds.back()), apex, 20'000 * std::pow(30, between(0, 1)),
                                    clusterWidth, cluster % 3 == 0 ? 1.2 : 0});
        }
    }
    run.scanCount = static_cast<int>(apex + 10 * width);
    const std::vector<formats::Scan> scans = run.Scans();
    const std::vector<dravo::Component> components = dravo::Deconvolve(Record(scans), settings);

    const double each = 1.0 / static_cast<double>(compounds.size());
    Recovery recovery{.componentsPerCompound = static_cast<double>(components.size()) * each};
    for (std::size_t i = 0; i < compounds.size(); ++i) {
        const double position = run.elutions[i].apex;
        recovery.deconvolved += each * std::ranges::any_of(components, [&](const dravo::Component& component) {
                                    const double time = component.description.retentionTime;
                                    return time > run.MinutesAt(position - width / 2) &&
                                           time < run.MinutesAt(position + width / 2) &&
                                           Match(SpectrumOf(component), *compounds[i]) >= goodMatch;
                                });
        formats::Spectrum plain = formats::ToSpectrum(scans[static_cast<std::size_t>(std::lround(position))]);
        plain.peaks = formats::ToIntegerPeaks(std::exchange(plain.accuratePeaks, {}));
        recovery.plainApex += each * (Match(plain, *compounds[i]) >= goodMatch);
    }
    return recovery;
}

}  // namespace zarnms::test
