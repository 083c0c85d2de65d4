/*
 * Simulates a GC-MS run scan by scan. `Scans` first collects ideal signals per scan in maps keyed
 * by m/z, background before elutions, so that ions of the same m/z add up. Only then does it apply
 * noise, threshold and ceiling, which therefore act on the sum, as in a detector.
 * `AlternatingPolarities` interleaves two such runs.
 */
#include "support/simulated_run.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "formats/text/outside_text.h"

namespace zarnms::test {
namespace {

using Ions = std::map<double, double>;

constexpr double widthsPerDeviation = 2.3548;
constexpr double skewSpan = 300;
/// In widths from the apex.
constexpr double reach = 12;

// `z` is the distance from the apex in standard deviations: with width 5, a scan 2.5 away has z =
// 1.18 and half the height. At `tailStart` both branches give exp(-tail² / 2) with the same slope,
// so the tail joins without a step.
double Shape(const Elution& elution, double scan) {
    const double z = (scan - elution.apex) * widthsPerDeviation / elution.width;
    const double tail = elution.tailStart;
    return tail > 0 && z > tail ? std::exp(tail * (tail / 2 - z)) : std::exp(-z * z / 2);
}

// `progress` runs from 0 towards 1 over the run. The bleed grows from a tenth of `level` to nearly
// all of it, while the air only wavers around 0.3 of it.
Ions Background(double level, double progress) {
    const double bleed = level * (0.1 + 0.9 * progress * progress);
    const double air = level * (0.3 + 0.03 * std::sin(20 * progress));
    Ions ions{{32, air},         {40, air / 5},     {44, air / 10},   {73, bleed / 4},  {96, bleed / 10},
              {133, bleed / 12}, {191, bleed / 10}, {207, bleed},     {208, bleed / 5}, {209, bleed / 8},
              {253, bleed / 10}, {281, bleed / 3},  {282, bleed / 10}};
    for (const double hydrocarbon : {41, 43, 55, 57, 69, 71, 77, 83, 85, 91})
        ions[hydrocarbon] = bleed / 15;
    return ions;
}

}  // namespace

std::vector<std::pair<double, double>> PeaksOf(const formats::Spectrum& spectrum) {
    std::vector<std::pair<double, double>> peaks;
    for (const formats::Peak& peak : spectrum.peaks)
        peaks.emplace_back(peak.mz, peak.abundance);
    return peaks;
}

std::vector<formats::Scan> SimulatedRun::Scans() const {
    std::vector<Ions> signals;
    for (int scan = 0; scan < scanCount; ++scan)
        signals.push_back(Background(background, static_cast<double>(scan) / scanCount));
    for (const Elution& elution : elutions) {
        // Intensities are scaled so that the strongest peak reaches `height`. The elution must
        // have at least one peak.
        const double base = std::ranges::max(elution.peaks, {}, &std::pair<double, double>::second).second;
        const int end = std::min(scanCount, static_cast<int>(elution.apex + reach * elution.width));
        // The window is four times longer after the apex, to leave room for a tail: apex 100 and
        // width 5 cover scans 85 to 159. Both ends are held within the run.
        for (int scan = std::max(0, static_cast<int>(elution.apex - reach * elution.width / 4)); scan < end; ++scan) {
            for (const auto& [mz, intensity] : elution.peaks) {
                signals[static_cast<std::size_t>(scan)][mz] +=
                    elution.height * intensity / base * Shape(elution, scan + skew * mz / skewSpan);
            }
        }
    }

    // A fixed seed makes a run repeatable. Each recorded ion draws a second number for its m/z, so
    // a changed threshold also shifts the noise of later ions.
    std::mt19937 random(seed);
    std::normal_distribution<double> normal;
    std::vector<formats::Scan> scans;
    for (const Ions& ions : signals) {
        formats::Scan& scan = scans.emplace_back();
        scan.number = static_cast<int>(scans.size());
        scan.msLevel = 1;
        // Numbers start at 1 but positions at 0, so the first scan is at position 0.
        scan.retentionTime = MinutesAt(scan.number - 1);
        for (const auto& [mz, signal] : ions) {
            // With noise 2, a signal of 10,000 has a standard deviation of 200.
            const double measured = signal + noise * std::sqrt(signal) * normal(random);
            if (measured >= threshold) {
                scan.mz.push_back(mz * (1 + mzErrorPpm * 1e-6 * normal(random)));
                scan.intensities.push_back(std::min(measured, ceiling));
            }
        }
    }
    return scans;
}

std::vector<formats::Scan> AlternatingPolarities(const SimulatedRun& positive, const SimulatedRun& negative) {
    const std::vector<formats::Scan> positiveScans = positive.Scans();
    const std::vector<formats::Scan> negativeScans = negative.Scans();
    std::vector<formats::Scan> scans;
    // The positive run sets the length: a shorter negative run makes `at` throw, and surplus
    // negative scans are left out.
    for (std::size_t i = 0; i < positiveScans.size(); ++i) {
        for (const formats::Scan* scan : {&positiveScans[i], &negativeScans.at(i)}) {
            formats::Scan& copy = scans.emplace_back(*scan);
            copy.number = static_cast<int>(scans.size());
            copy.polarity = scan == &positiveScans[i] ? formats::Polarity::Positive : formats::Polarity::Negative;
        }
        // The last scan is now the negative one of the pair. At 0.5 seconds per scan it moves 0.25
        // seconds later.
        scans.back().retentionTime += positive.secondsPerScan / 2 / formats::secondsPerMinute;
    }
    return scans;
}

}  // namespace zarnms::test
