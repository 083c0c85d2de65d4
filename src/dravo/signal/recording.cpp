/*
 * Collects the full scans of a run and prepares them by time and polarity. `ReadRecording` feeds
 * each scan to `Add`, sorts once at the end and rejects runs without a usable chromatogram. The
 * other functions work on a finished recording: they find silences, fill in left-out scans, and
 * split by silence or polarity, returning new recordings. Throughout, `scans`, `chromatogram` and
 * `polarities` are parallel, one entry for each scan, so whatever adds, moves or cuts one must do
 * the same to the other two.
 */
#include "dravo/signal/recording.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <optional>

#include "dravo/signal/statistics.h"
#include "formats/runs/run_file.h"

namespace zarnms::dravo {
namespace {

using Polarity = std::optional<formats::Polarity>;

}  // namespace

void Recording::Add(const formats::Scan& scan) {
    // Returning before anything is appended keeps the three lists in step.
    if (scan.msLevel > 1)
        return;
    std::vector<Point>& points = scans.emplace_back();
    points.reserve(scan.mz.size());
    double total = 0;
    for (std::size_t i = 0; i < scan.mz.size(); ++i) {
        points.push_back({static_cast<float>(scan.mz[i]), static_cast<float>(scan.intensities[i])});
        total += scan.intensities[i];
    }
    chromatogram.push_back({scan.number, scan.retentionTime, total});
    polarities.push_back(scan.polarity);
}

void Recording::PutInTimeOrder() {
    const int outOfOrder = CountOutOfTimeOrder(chromatogram);
    if (outOfOrder == 0)
        return;
    // The new recording starts with a default `reading`, and the assignment below replaces
    // everything, so `reading` has to be set after this call.
    Recording sorted;
    sorted.scansOutOfOrder = outOfOrder;
    for (const std::size_t i : TimeOrder(chromatogram)) {
        sorted.scans.push_back(std::move(scans[i]));
        sorted.chromatogram.push_back(chromatogram[i]);
        sorted.polarities.push_back(polarities[i]);
    }
    *this = std::move(sorted);
}

bool Recording::IsOfSeveralPolarities() const {
    return std::ranges::adjacent_find(polarities, std::ranges::not_equal_to()) != polarities.end();
}

std::vector<Recording> Recording::ByPolarity() const {
    std::vector<Recording> recordings;
    std::map<Polarity, std::size_t> positions;
    for (std::size_t i = 0; i < scans.size(); ++i) {
        // The map holds each polarity's index in `recordings`. The size passed here is the index
        // that a new entry is about to get, and it is ignored for a polarity already seen.
        const auto [position, isNew] = positions.try_emplace(polarities[i], recordings.size());
        Recording& recording = isNew ? recordings.emplace_back() : recordings[position->second];
        recording.scans.push_back(scans[i]);
        recording.chromatogram.push_back(chromatogram[i]);
        recording.polarities.push_back(polarities[i]);
    }
    return recordings;
}

namespace {

/// The median time between a scan and the next; nothing without two scans of different times.
std::optional<double> UsualInterval(std::span<const formats::TicPoint> points) {
    std::vector<double> steps;
    for (std::size_t i = 1; i < points.size(); ++i) {
        // Scans of equal time would add steps of 0 and pull the median down; without them the
        // interval is above 0 and can be divided by.
        if (points[i].retentionTime > points[i - 1].retentionTime)
            steps.push_back(points[i].retentionTime - points[i - 1].retentionTime);
    }
    if (steps.empty())
        return std::nullopt;
    return Median(std::move(steps));
}

}  // namespace

std::vector<Silence> SilencesOf(const Recording& recording) {
    constexpr double leastMissingScans = 1.5;
    const std::vector<formats::TicPoint>& points = recording.chromatogram;
    const std::optional<double> usual = UsualInterval(points);
    if (!usual)
        return {};
    const double interval = *usual;
    std::vector<Silence> silences;
    std::optional<std::size_t> before;
    for (std::size_t scan = 0; scan < recording.scans.size(); ++scan) {
        if (recording.scans[scan].empty())
            continue;
        if (before) {
            // With an interval of 2, scans with points at 10 and 17 have 7 / 2 - 1 = 2.5 scans
            // missing between them. As `before` skips scans without points, empty scans and those
            // absent from the file count alike. Silence before the first or after the last scan
            // with points is not reported.
            const double missing = (points[scan].retentionTime - points[*before].retentionTime) / interval - 1;
            if (missing >= leastMissingScans)
                silences.push_back({scan, missing});
        }
        before = scan;
    }
    return silences;
}

std::optional<Recording> WithLeftOutScans(const Recording& recording) {
    const std::vector<formats::TicPoint>& points = recording.chromatogram;
    const std::optional<double> interval = UsualInterval(points);
    if (!interval)
        return std::nullopt;
    // A step of one and a half intervals or more stands for scans left out, where the other steps keep to the interval.
    // The survey scans of an LC-MS/MS run follow one another as the MS/MS scans between them leave room, at steps that
    // waver by half the interval: such a step tells of no scan left out.
    constexpr double leastMissing = 0.5, steadiness = 0.1, steadyShare = 0.95;
    const auto stepAfter = [&](std::size_t i) {
        return (points[i + 1].retentionTime - points[i].retentionTime) / *interval;
    };
    std::size_t steps = 0, steady = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        // Only steps shorter than one and a half intervals are judged, so that the gaps themselves
        // do not count against the steadiness. With 100 such steps, 94 within a tenth of the
        // interval are too few.
        if (const double step = stepAfter(i); step - 1 < leastMissing) {
            ++steps;
            steady += std::abs(step - 1) <= steadiness ? 1 : 0;
        }
    }
    if (static_cast<double>(steady) < steadyShare * static_cast<double>(steps))
        return std::nullopt;
    const auto missingAfter = [&](std::size_t i) -> std::size_t {
        const double missing = stepAfter(i) - 1;
        // A step of 4.1 intervals gives 3 missing scans. A gap of more scans than the run has
        // gives 0, and so stays as it is.
        return missing >= leastMissing && missing <= static_cast<double>(points.size())
                   ? static_cast<std::size_t>(std::lround(missing))
                   : 0;
    };
    std::size_t added = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        added += missingAfter(i);
    // A file that would leave out more scans than it holds keeps too little of its run to tell a gap from a pause, and
    // many long gaps would make a run of a few scans one of millions.
    if (added == 0 || added > points.size())
        return std::nullopt;
    Recording whole{.scansOutOfOrder = recording.scansOutOfOrder, .reading = recording.reading};
    whole.scans.reserve(points.size() + added);
    whole.chromatogram.reserve(points.size() + added);
    whole.polarities.reserve(points.size() + added);
    for (std::size_t i = 0; i < points.size(); ++i) {
        whole.scans.push_back(recording.scans[i]);
        whole.chromatogram.push_back(points[i]);
        whole.polarities.push_back(recording.polarities[i]);
        const std::size_t missing = i + 1 < points.size() ? missingAfter(i) : 0;
        for (std::size_t k = 1; k <= missing; ++k) {
            // Three scans missing between times 10 and 18 are put at 12, 14 and 16.
            const double share = static_cast<double>(k) / static_cast<double>(missing + 1);
            whole.scans.emplace_back();
            whole.chromatogram.push_back(
                {leftOutScan, std::lerp(points[i].retentionTime, points[i + 1].retentionTime, share), 0});
            whole.polarities.push_back(recording.polarities[i]);
        }
    }
    return whole;
}

// The silences must be in ascending order and their positions must refer to this same recording,
// since scans put in by `WithLeftOutScans` shift those after them. Empty scans of a silence stay
// at the end of the part before it. Without a long silence the result is one part with all the
// scans.
std::vector<Recording> PartedAt(const Recording& recording, std::span<const Silence> silences, double longestBridge) {
    std::vector<Recording> parts;
    std::size_t begin = 0;
    const auto addPart = [&](std::size_t end) {
        const auto within = [&](const auto& all) {
            return std::vector(all.begin() + static_cast<std::ptrdiff_t>(begin),
                               all.begin() + static_cast<std::ptrdiff_t>(end));
        };
        parts.push_back({.scans = within(recording.scans),
                         .chromatogram = within(recording.chromatogram),
                         .polarities = within(recording.polarities),
                         .scansOutOfOrder = recording.scansOutOfOrder});
        begin = end;
    };
    for (const Silence& silence : silences) {
        if (silence.missingScans > longestBridge)
            addPart(silence.end);
    }
    addPart(recording.scans.size());
    return parts;
}

std::vector<std::size_t> TimeOrder(std::span<const formats::TicPoint> chromatogram) {
    std::vector<std::size_t> order(chromatogram.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, {}, [&](std::size_t i) { return chromatogram[i].retentionTime; });
    return order;
}

int CountOutOfTimeOrder(std::span<const formats::TicPoint> chromatogram) {
    double latest = -std::numeric_limits<double>::infinity();
    int outOfOrder = 0;
    for (const formats::TicPoint& point : chromatogram) {
        // Each time is compared with the latest so far, not with the one before: of 1, 5, 3, 4, 6
        // both 3 and 4 count. A count of 0 thus means that the times never fall, which lets
        // `PutInTimeOrder` skip the sort.
        outOfOrder += point.retentionTime < latest ? 1 : 0;
        latest = std::max(latest, point.retentionTime);
    }
    return outOfOrder;
}

std::string OutOfTimeOrderNote(int scans) {
    return fmt::format("Scans out of time order in the file, taken in order of time: {}", scans);
}

Recording ReadRecording(const std::filesystem::path& path) {
    Recording recording;
    const formats::RunReading reading = formats::ReadRun(path, [&](formats::Scan&& scan) { recording.Add(scan); });
    recording.PutInTimeOrder();
    recording.reading = reading;
    const auto& points = recording.chromatogram;
    if (points.size() == 1)
        throw Error("{} holds a single full scan, and so no chromatogram", path.string());
    // After the sort, equal first and last times mean that all times are equal. The test for
    // emptiness must come first, as `front` needs a point.
    if (points.empty() || points.front().retentionTime == points.back().retentionTime)
        throw Error("{} holds no series of full scans with retention times", path.string());
    if (std::ranges::all_of(recording.scans, [](const auto& scan) { return scan.empty(); }))
        throw Error("{} holds no points in any of its {} full scans", path.string(), points.size());
    return recording;
}

std::string_view IonsOf(const Polarity& polarity) {
    if (!polarity)
        return "no stated polarity";
    return polarity == formats::Polarity::Positive ? "positive ions" : "negative ions";
}

std::vector<std::string> NotesOn(const Recording& recording) {
    std::vector<std::string> notes = recording.reading.Notes();
    if (recording.scansOutOfOrder > 0) {
        notes.push_back(OutOfTimeOrderNote(recording.scansOutOfOrder));
    }
    if (recording.IsOfSeveralPolarities()) {
        // A list searched in turn, rather than a map, names the polarities in the order in which
        // they first appear.
        std::vector<std::pair<Polarity, int>> counts;
        for (const Polarity& polarity : recording.polarities) {
            auto count = std::ranges::find(counts, polarity, &std::pair<Polarity, int>::first);
            if (count == counts.end())
                count = counts.insert(count, {polarity, 0});
            ++count->second;
        }
        std::vector<std::string> texts;
        for (const auto& [polarity, count] : counts) {
            texts.push_back(fmt::format("{} scans of {}", count, IonsOf(polarity)));
        }
        notes.push_back(fmt::format("{}, deconvolved apart", fmt::join(texts, " and ")));
    }
    return notes;
}

void AddOppositePolarity(std::vector<formats::TicPoint>& chromatogram, std::span<const Polarity> polarities) {
    if (chromatogram.size() < 2)
        return;
    // The sums need the measured values: in place, the scan before would already hold its
    // neighbours' share.
    const std::vector<formats::TicPoint> own = chromatogram;
    for (std::size_t i = 0; i < own.size(); ++i) {
        // At either end the only neighbour stands for both; a single point has none, hence the
        // return above. Between opposite scans of 100 and 120, a scan of 40 becomes 40 + 110 =
        // 150. A scan with a neighbour of its own polarity is left unchanged.
        const std::size_t before = i > 0 ? i - 1 : i + 1;
        const std::size_t after = i + 1 < own.size() ? i + 1 : i - 1;
        if (polarities[before] != polarities[i] && polarities[after] != polarities[i])
            chromatogram[i].abundance += std::midpoint(own[before].abundance, own[after].abundance);
    }
}

}  // namespace zarnms::dravo
