#pragma once

#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/run_scan.h"
#include "formats/runs/run_file.h"
#include "formats/tic.h"

namespace zarnms::dravo {

/// The full scans of a run, held compactly.
struct Recording {
    struct Point {
        float mz;
        float intensity;
    };

    /// For each scan, in ascending m/z.
    std::vector<std::vector<Point>> scans;
    std::vector<formats::TicPoint> chromatogram;
    /// Of each scan, where the run states it.
    std::vector<std::optional<formats::Polarity>> polarities;
    /// How many scans the file had after a scan that was recorded later, as `PutInTimeOrder` found.
    int scansOutOfOrder = 0;
    /// What the reading of the file left out.
    formats::RunReading reading;

    /// Leaves out MS/MS scans.
    void Add(const formats::Scan& scan);
    /// Puts the scans in order of time. Those of the same time keep the order of the file.
    void PutInTimeOrder();

    /// Whether the scans have more than one polarity.
    bool IsOfSeveralPolarities() const;
    /// The scans of each polarity apart, in the order of their first scans; a scan that states none is a polarity of
    /// its own. Each polarity's chromatogram is its own scans'.
    std::vector<Recording> ByPolarity() const;
};

/// A stretch in which a run recorded nothing, of two scans or more at the run's usual interval: scans without points,
/// or scans that the file leaves out altogether, as the times of the scans around it show.
struct Silence {
    /// The first scan with points after it.
    std::size_t end = 0;
    double missingScans = 0;
};

/// In order of time.
std::vector<Silence> SilencesOf(const Recording& recording);

/// The scan number of a scan that `WithLeftOutScans` has put in for one that the file leaves out.
inline constexpr int leftOutScan = std::numeric_limits<int>::min();

/// Scans that the file leaves out altogether, as the times of the scans around them show at the run's usual interval,
/// are put back as scans without points, at even times between their neighbours, and are bridged as lost scans are (see
/// `MakeIonTraces`): taken as adjacent, the scans on either side would squeeze every peak across the gap, and a peak
/// would be narrower and its apex off by the scans that are missing. A gap of more scans than the run has is left as it
/// is: it is a pause, which is parted as one all the same (see `PartedAt`); so is a file that would leave out more
/// scans than it holds. Those scans have the number `leftOutScan`,
/// so that results name the run's own scans only. Nothing when the file leaves out no scan, and when the steps between
/// scans waver too much to tell, as those between the survey scans of an LC-MS/MS run do.
std::optional<Recording> WithLeftOutScans(const Recording& recording);

/// Where a run recorded nothing for long, as where it was paused or where two runs were joined, what lies before and
/// after are two runs: a bridge across so long a stretch would hide that no ion was seen there, and the air and the
/// bleed, which end and begin at once at its edges, would be taken for compounds. The parts between the silences that
/// are longer than `longestBridge` scans.
std::vector<Recording> PartedAt(const Recording& recording, std::span<const Silence> silences, double longestBridge);

/// The positions of a chromatogram's points in order of time: those of the same time keep the order of the file.
std::vector<std::size_t> TimeOrder(std::span<const formats::TicPoint> chromatogram);
/// How many points a chromatogram has after one recorded later.
int CountOutOfTimeOrder(std::span<const formats::TicPoint> chromatogram);
/// "Scans out of time order in the file, taken in order of time: 3".
std::string OutOfTimeOrderNote(int scans);

/// In order of time, whatever the order of the file. Throws `Error` when the file cannot be read, or holds no
/// chromatogram: fewer than two full scans of different times, or no point in any.
Recording ReadRecording(const std::filesystem::path& path);

/// "positive ions", "negative ions" or "no stated polarity".
std::string_view IonsOf(const std::optional<formats::Polarity>& polarity);

/// What a user should be told of the scans: those that the reading left out, those out of time order, and polarities
/// that are deconvolved apart.
std::vector<std::string> NotesOn(const Recording& recording);

/// Where the polarity changes from scan to scan, each scan sees only its half of the ions. The other half is taken
/// from the scans beside it, so that the chromatogram is one line and not a zigzag between two.
void AddOppositePolarity(std::vector<formats::TicPoint>& chromatogram,
                         std::span<const std::optional<formats::Polarity>> polarities);

}  // namespace zarnms::dravo
