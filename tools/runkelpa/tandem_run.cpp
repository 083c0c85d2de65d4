/*
 * Reads a run once, gathering its MS1 scans into a survey per polarity and keeping the MS/MS scans
 * that can be searched, and then measures each precursor in the survey scans around it. Measuring
 * waits until the whole run is read, since it needs scans later than the spectrum. It runs in
 * parallel: each task changes its own spectrum and just reads the shared surveys. Groups are
 * numbered afterwards in one sequential pass, because a number depends on the spectra before it.
 */
#include "runkelpa/tandem_run.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numeric>
#include <optional>

#include "base/parallel.h"
#include "dravo/signal/recording.h"
#include "formats/runs/run_file.h"
#include "runkelpa/isotopes.h"
#include "runkelpa/survey.h"
#include "runkelpa/trace_peak.h"

namespace zarnms::kelpa {
namespace {

using Polarity = std::optional<formats::Polarity>;
using Surveys = std::map<Polarity, Survey>;

/// How far on either side of a spectrum its precursor is followed, in minutes.
constexpr double traceReach = 3;
// Stands in where a scan gives no width. It is the full width, so the window reaches 0.75 to
// either side.
constexpr double usualIsolationWidth = 1.5;
/// Instruments record peaks from about this signal-to-noise ratio on, which tells the noise of an empty baseline.
constexpr double recordedSignalToNoise = 3;

/// A scan that states no polarity belongs to the survey scans of any.
const Survey* SurveyFor(const Surveys& surveys, Polarity polarity) {
    // A stated polarity falls back on survey scans that state none, not on those of the opposite
    // one. The result is null when neither is there.
    auto found = surveys.find(polarity);
    if (found == surveys.end())
        found = polarity ? surveys.find(std::nullopt) : surveys.begin();
    return found == surveys.end() ? nullptr : &found->second;
}

/// Some files give only the centre of the isolation window, to two decimals.
double StatedMzTolerance(const Survey& survey, double mz) {
    constexpr double rounding = 0.005;
    constexpr double floatPrecision = 1e-7;
    // The margin lets a value that was once stored as a float still count as rounded. At m/z 500
    // it is 0.00005: 500.25 gets the extra 0.005, and 500.2534 does not.
    const bool isRounded = std::abs(mz - formats::RoundToDecimals(mz, 2)) < mz * floatPrecision;
    return survey.ToleranceAt(mz) + (isRounded ? rounding : 0);
}

// Weights each scan's m/z by its intensity, so that strong scans decide: 500.001 at 300 and
// 500.005 at 100 give 500.002. Scans without the ion add nothing, and if all lack it the given m/z
// is returned.
double MeanMz(const Survey& survey, std::span<const SurveyScan> scans, double mz) {
    double moment = 0;
    double sum = 0;
    for (const SurveyScan& scan : scans) {
        const Centroid centroid = scan.StrongestAround(mz, survey.ToleranceAt(mz));
        moment += double{centroid.mz} * centroid.intensity;
        sum += centroid.intensity;
    }
    return sum > 0 ? moment / sum : mz;
}

/// A peak of an ion's chromatogram, with its scans.
struct Elution {
    // `MeasurePeak` counts positions from the start of the trace, so `first` is added to get back
    // to the survey. If the trace starts at scan 100, scan 120 is passed as 20, and an apex at 23
    // is scan 123. The bounds keep the given scan inside the trace. `apex` and `top` refer to the
    // survey's own scans and hold as long as it does.
    Elution(const Survey& survey, double mz, std::size_t scan) {
        const double time = survey.Scans()[scan].retentionTime;
        const std::size_t first = std::min(scan, survey.FirstAfter(time - traceReach));
        peak = MeasurePeak(survey.Trace(mz, first, std::max(scan + 1, survey.FirstAfter(time + traceReach))),
                           scan - first);
        apex = &survey.Scans()[first + peak.apex];
        top = survey.Scans().subspan(first + peak.firstOfTop, peak.lastOfTop - peak.firstOfTop + 1);
    }

    TracePeak peak;
    const SurveyScan* apex;
    std::span<const SurveyScan> top;
};

/// The survey scan just before the spectrum or, when that lacks the precursor, the one just after.
std::optional<std::size_t> FindParentScan(const Survey& survey, const formats::Scan& scan, double tolerance) {
    const std::size_t next = survey.FirstAfter(scan.retentionTime);
    // With `next` at 5 this tries scan 4, then 5. A spectrum before the first survey scan has just
    // scan 0 to try, and one after the last has just the last.
    for (std::size_t i = std::max<std::size_t>(next, 1) - 1; i <= next && i < survey.Scans().size(); ++i) {
        if (!survey.Scans()[i].Around(scan.precursorMz, tolerance).empty())
            return i;
    }
    return std::nullopt;
}

// Follows the chromatogram twice: first at the m/z seen in the parent scan, to find the scans in
// which the charge and the monoisotopic peak are best told, then at the monoisotopic m/z, which
// may differ from the selected one. On an early return the spectrum keeps its stated precursor and
// charge.
void MeasurePrecursor(const Survey& survey, TandemSpectrum& spectrum) {
    formats::Scan& scan = spectrum.scan;
    const double tolerance = StatedMzTolerance(survey, scan.precursorMz);
    const auto parent = FindParentScan(survey, scan, tolerance);
    if (!parent)
        return;
    const SurveyScan& parentScan = survey.Scans()[*parent];
    const double seenMz = parentScan.StrongestAround(scan.precursorMz, tolerance).mz;
    // The span outlives the temporary `Elution`, since it refers to scans that the survey owns.
    const auto selectedTop = Elution(survey, seenMz, *parent).top;
    Ion ion = AssignIon(survey, selectedTop, MeanMz(survey, selectedTop, seenMz), scan.charge);

    const auto [peak, apex, top] = Elution(survey, ion.mz, *parent);
    // The height is a divisor below, and an ion without a peak has nothing to measure.
    if (peak.height <= 0)
        return;
    // The m/z is refined over the top of the peak before the isotope fit and the purity, which
    // look for isotope peaks at distances from it.
    ion.mz = MeanMz(survey, top, ion.mz);
    const double isolationWidth = scan.isolationWidth > 0 ? scan.isolationWidth : usualIsolationWidth;
    // The recording threshold sets a floor for the noise: with height 1000, baseline 100, noise 20
    // and threshold 300, the divisor is 300 / 3 = 100 and the ratio 9, not 45. Purity is centred
    // on the peak that was selected, not on the monoisotopic one, because the isolation window lay
    // there.
    spectrum.xic = {
        .area = peak.area,
        .retentionTime = apex->retentionTime,
        .width = peak.width,
        .backgroundPercent = 100 * peak.baseline / peak.height,
        .signalToNoise = (peak.height - peak.baseline) / std::max(peak.noise, apex->threshold / recordedSignalToNoise),
        .isotopeFit = IsotopeFit(survey, top, ion),
        .purity = Purity(survey, parentScan, ion, seenMz, isolationWidth),
    };
    // The stated values are replaced last, as the steps above start from them.
    scan.precursorMz = ion.mz;
    scan.charge = ion.charge;
}

/// Numbers the peaks in the order of their first spectra.
void NumberGroups(const Surveys& surveys, std::vector<TandemSpectrum>& spectra) {
    // Apex times can be compared exactly as keys, because spectra of one peak copy the time from
    // the same survey scan. The stored pointers stay valid while no spectrum is added or removed.
    std::map<std::pair<const Survey*, double>, std::vector<const TandemSpectrum*>> firstSpectraByApex;
    int groups = 0;
    for (TandemSpectrum& spectrum : spectra) {
        if (spectrum.xic.area <= 0)
            continue;
        const Survey* survey = SurveyFor(surveys, spectrum.scan.polarity);
        const double mz = spectrum.scan.precursorMz;
        auto& firsts = firstSpectraByApex[{survey, spectrum.xic.retentionTime}];
        // The comparison is with the first spectrum of a group, so a group cannot drift. At a
        // tolerance of 0.005, 500.004 joins a group begun by 500.000, but 500.008 starts a new
        // one.
        const auto same = std::ranges::find_if(firsts, [&](const TandemSpectrum* first) {
            return std::abs(first->scan.precursorMz - mz) <= survey->ToleranceAt(mz);
        });
        if (same != firsts.end()) {
            spectrum.xic.group = (*same)->xic.group;
        } else {
            spectrum.xic.group = ++groups;
            firsts.push_back(&spectrum);
        }
    }
}

/// In order of time, with the polarities of their scans.
std::vector<formats::TicPoint> InTimeOrder(std::span<const formats::TicPoint> points,
                                           std::vector<Polarity>& polarities) {
    std::vector<formats::TicPoint> ordered;
    std::vector<Polarity> orderedPolarities;
    for (const std::size_t i : dravo::TimeOrder(points)) {
        ordered.push_back(points[i]);
        // There are no polarities when the points are those of tandem scans, as they are collected
        // from MS1 scans alone.
        orderedPolarities.push_back(polarities.empty() ? Polarity() : polarities[i]);
    }
    polarities = std::move(orderedPolarities);
    return ordered;
}

bool IsSearchable(const formats::Scan& scan) {
    return scan.msLevel == 2 && scan.precursorMz >= 1 && scan.precursorMz <= formats::maxPeakMz && !scan.mz.empty();
}

}  // namespace

TandemRun AnalyzeRun(const std::filesystem::path& path) {
    TandemRun run;
    std::vector<formats::TicPoint> surveyTic;
    std::vector<formats::TicPoint> tandemTic;
    std::vector<Polarity> surveyPolarities;
    std::map<Polarity, std::vector<SurveyScan>> surveyScans;
    run.reading = formats::ReadRun(path, [&](formats::Scan&& scan) {
        // The total is taken here because the scan may be moved away below.
        const double total = std::reduce(scan.intensities.begin(), scan.intensities.end());
        (scan.msLevel == 1 ? surveyTic : tandemTic).push_back({scan.number, scan.retentionTime, total});
        if (scan.msLevel == 1) {
            surveyPolarities.push_back(scan.polarity);
            surveyScans[scan.polarity].emplace_back(scan);
        } else if (scan.mz.empty()) {
            ++run.tandemScansWithoutPoints;
        } else if (IsSearchable(scan)) {
            // Kept apart because `MeasurePrecursor` overwrites the scan's own value, and the
            // results show both.
            const double stated = scan.precursorMz;
            run.spectra.push_back({std::move(scan), stated});
        }
    });
    // Converters and runs joined from several files may hold scans out of time order, which the chromatogram would
    // draw as a line running back. The tandem scans count only in a run without survey scans.
    const std::span<const formats::TicPoint> read = surveyTic.empty() ? tandemTic : surveyTic;
    run.scansOutOfOrder = dravo::CountOutOfTimeOrder(read);
    // This also reorders `surveyPolarities`, so that each still belongs to its point in the call
    // below.
    run.tic = InTimeOrder(read, surveyPolarities);
    if (!surveyTic.empty())
        dravo::AddOppositePolarity(run.tic, surveyPolarities);

    Surveys surveys;
    for (auto& [polarity, scans] : surveyScans)
        surveys.emplace(polarity, std::move(scans));
    ParallelFor(run.spectra.size(), [&](std::size_t i) {
        if (const Survey* survey = SurveyFor(surveys, run.spectra[i].scan.polarity))
            MeasurePrecursor(*survey, run.spectra[i]);
    });
    NumberGroups(surveys, run.spectra);
    return run;
}

}  // namespace zarnms::kelpa
