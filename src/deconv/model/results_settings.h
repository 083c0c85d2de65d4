#pragma once

#include <QString>

#include <array>

#include "common/view/chromatogram_view_props.h"
#include "common/view/column_state.h"
#include "common/view/window_placement.h"
#include "deconv/model/runs/run_record.h"

namespace zarnms {

class Profile;
class SettingVisitor;

// The choices of the filter bar. The settings hold indexes into them.

/// The scores go in such steps, up to the ceiling.
inline constexpr int scoreStep = 100;
inline constexpr int scoreCeiling = 1000;
/// The most background, in percent; the first is off.
inline constexpr std::array<double, 9> backgroundThresholds{100, 90, 75, 65, 50, 20, 10, 5, 2};
/// The first is off.
inline constexpr std::array<double, 7> maxToMedianThresholds{0, 1, 2, 5, 10, 20, 50};
/// In percent.
inline constexpr std::array<double, 11> abundanceThresholds{0, 0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1};
/// In seconds; the first merges nothing and the last the whole run.
inline constexpr std::array<double, 8> mergeWindows{0, 0.2, 0.5, 1, 2, 5, 10, 1e8};

/// All that the Chromatogram window remembers. A new record is what an empty profile gives.
struct DravoResultsSettings {
    DravoResultsSettings();

    void LoadFromProfile(const Profile& profile);
    void SaveToProfile(Profile& profile) const;
    void VisitSettings(const SettingVisitor& visit);

    /// In percent.
    double GetAbThreshold() const;
    double BackgroundThreshold() const;
    /// 0 is off.
    double MaxToMedianThreshold() const;
    /// In minutes.
    double MergeWindow() const;
    /// Whether a row of such results stands for its merged rows or its XIC group.
    bool GroupView(DravoResultKind kind) const;
    /// What a low- or high-resolution run is to be made with.
    DeconvParams RunParams(bool forHighResolution) const;
    /// As RunDravo takes it: any direction but none (0) and low to high (1) is high to low (-1).
    int RunScanDirection() const;
    /// Takes over what describes a run that has just been loaded.
    void RememberLoadedRun(const RunRecord& run);

    // The layout.
    WindowPlacement placement;
    double outerFraction{};
    double topFraction{};
    double rightFraction{};
    double textFraction{};
    double resultFraction{};
    int compareTab{};
    ColumnState columns;
    ChromatogramViewProps views;

    // The run that was loaded last.
    QString runName;
    DravoResultKind runKind{};
    bool highResolution{};
    bool reload{};

    // What the run dialogs were left with.
    QString tandemInput;
    QString eiInput;
    QString hiResInput;
    QString calibrationFile;
    int tandemFileType{};
    int hiResFileType{};
    int instrument{};
    EiAnalysis analysis{};
    RunPolarity polarity{};
    bool backgroundRun{};
    bool hybridRun{};
    int scanDirection{};
    /// Both are one less than the number of scans.
    int combinedScans{};
    int combinedScansHiRes{};
    int componentWidth{};
    int adjacentPeakSubtraction{};
    int resolution{};
    int sensitivity{};
    int shapeRequirements{};
    int riTolerance{};
    int riPenaltyRate{};
    int minMz{};
    int minMzHiRes{};
    int depthOfAnalysis{};

    // The filter bar.
    bool scoreFiltering{};
    bool bestHitsOnly{};
    bool identifiedOnly{};
    /// In hundreds of the score.
    int highlight{};
    /// Into `backgroundThresholds`.
    int signalToNoiseFilter{};
    int maxToMedianFilter{};
    /// What hides an MS/MS row of too low a score: 0 a poor signal, 1 any but a good signal, 2 the score alone.
    int filterType{};
    /// In hundreds, for MS/MS down from 1000 and for EI up from 0.
    int scoreFilter{};
    int eiScoreFilter{};
    int mergeIndex{};
    int abundanceThresholdIndex{};
};

}  // namespace zarnms
