#include "dravo/signal/recording.h"

#include "formats/runs/run_file.h"

namespace zarnms::dravo {

void Recording::Add(const formats::Scan& scan) {
    if (scan.msLevel > 1)
        return;
    if (!chromatogram.empty() && scan.retentionTime < chromatogram.back().retentionTime)
        throw Error("The run is damaged: scan {} is earlier than the scan before it", scan.number);
    std::vector<Point>& points = scans.emplace_back();
    points.reserve(scan.mz.size());
    double total = 0;
    for (std::size_t i = 0; i < scan.mz.size(); ++i) {
        points.push_back({static_cast<float>(scan.mz[i]), static_cast<float>(scan.intensities[i])});
        total += scan.intensities[i];
    }
    chromatogram.push_back({scan.number, scan.retentionTime, total});
}

Recording ReadRecording(const std::filesystem::path& path) {
    Recording recording;
    formats::ReadRun(path, [&](formats::Scan&& scan) { recording.Add(scan); });
    const auto& points = recording.chromatogram;
    if (points.empty() || points.front().retentionTime == points.back().retentionTime)
        throw Error("{} holds no series of full scans with retention times", path.string());
    return recording;
}

}  // namespace zarnms::dravo
