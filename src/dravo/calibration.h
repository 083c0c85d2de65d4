#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zarnms::dravo {

struct CalibrationPoint {
    double retentionTime = 0;  ///< In minutes.
    double retentionIndex = 0;
    std::string compound{};
};

/// Turns retention times into retention indexes.
class Calibration {
public:
    /// Throws `Error` unless there are two points or more, rising in both time and index.
    explicit Calibration(std::vector<CalibrationPoint> points);

    /// These read and write a CAL file, and throw `Error` on failure.
    static Calibration Read(const std::filesystem::path& path);
    void Write(const std::filesystem::path& path) const;

    const std::vector<CalibrationPoint>& Points() const { return points; }

    /// Linear between the points, as suits a temperature program, and continued beyond the first and the last. It is
    /// at least 1, since 0 stands for none.
    int IndexAt(double retentionTime) const;

private:
    std::vector<CalibrationPoint> points;
};

}  // namespace zarnms::dravo
