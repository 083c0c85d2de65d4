/*
 * Holds a table of retention times and indexes, reads and writes it as tab-separated text, and
 * interpolates in it. Reading ends in the constructor, so points from a file pass the same check
 * as points built in memory, and the interpolation relies on that check.
 */
#include "dravo/calibration.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "base/files.h"
#include "base/numbers.h"
#include "formats/text/outside_text.h"

namespace zarnms::dravo {

Calibration::Calibration(std::vector<CalibrationPoint> calibrationPoints) : points(std::move(calibrationPoints)) {
    // Equal neighbours fail too. Strictly rising times keep the divisor in `IndexAt` above zero.
    const auto failsToRise = [](const CalibrationPoint& a, const CalibrationPoint& b) {
        return b.retentionTime <= a.retentionTime || b.retentionIndex <= a.retentionIndex;
    };
    if (points.size() < 2 || std::ranges::adjacent_find(points, failsToRise) != points.end())
        throw Error("A calibration needs two or more compounds, with rising times and indexes");
}

Calibration Calibration::Read(const fs::path& path) {
    const std::string text = ReadFile(path);
    std::vector<CalibrationPoint> points;
    int lineNumber = 0;
    for (std::string_view line : Lines(text)) {
        ++lineNumber;
        if (Trim(line).empty() || Trim(line).starts_with('#'))
            continue;
        // Each call takes its number off the front of `line`, so time must come before index, and
        // what remains is the compound's name.
        const auto time = TakeNumber<double>(line);
        const auto index = TakeNumber<double>(line);
        if (!time || !index)
            throw Error("Line {} of {} does not start with a time and a retention index", lineNumber, path.string());
        points.push_back({*time, *index, std::string(Trim(line))});
    }
    return Calibration(std::move(points));
}

void Calibration::Write(const fs::path& path) const {
    std::string text = fmt::format("# Minutes\tRI\tCompound{}", formats::lineEnd);
    for (const auto& [time, index, compound] : points)
        text += fmt::format("{:.4f}\t{:g}\t{}{}", time, index, compound, formats::lineEnd);
    WriteFileAtomically(path, text);
}

int Calibration::IndexAt(double retentionTime) const {
    constexpr double highestIndex = 30'000;
    // Leaving the first and last points out of the search ensures that `after` has a point before
    // it and is never the end. Times outside the table then use the nearest outer segment: with 5
    // min at 500 and 7 min at 600, 6 min gives 550 and 8 min gives 650.
    const auto after = std::ranges::upper_bound(points.begin() + 1, points.end() - 1, retentionTime, {},
                                                &CalibrationPoint::retentionTime);
    const auto before = after - 1;
    const double share = (retentionTime - before->retentionTime) / (after->retentionTime - before->retentionTime);
    const double index = std::lerp(before->retentionIndex, after->retentionIndex, share);
    return static_cast<int>(std::lround(std::clamp(index, 1.0, highestIndex)));
}

}  // namespace zarnms::dravo
