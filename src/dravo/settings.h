#pragma once

// What steers a deconvolution. docs/deconvolution.md says how each setting acts.
namespace zarnms::dravo {

/// The enumerators are numbered as the program stores them.
enum class Level { High, Medium, Low };
enum class AdjacentSubtraction { Two, One, None };
enum class ScanDirection { HighToLow = -1, None = 0, LowToHigh = 1 };

/// The sensitivity of a level from 0, "Ultra High", to 5 and above, "Very Low".
int SensitivityOfLevel(int level);

struct Settings {
    /// The ranges in which the settings mean something.
    static constexpr int narrowestComponent = 4;
    static constexpr int widestComponent = 255;
    static constexpr int mostSensitive = 180;
    static constexpr int leastSensitive = 1;
    static constexpr int mostCombinedScans = 10;

    /// The scans across the base of a typical peak.
    int componentWidth = 12;
    /// How many neighbours on each side are taken off a component.
    AdjacentSubtraction adjacentSubtraction = AdjacentSubtraction::One;
    Level resolution = Level::Medium;
    /// From `leastSensitive` to `mostSensitive`; the higher, the weaker the components that are found.
    int sensitivity = 10;
    Level shape = Level::Medium;
    ScanDirection scanDirection = ScanDirection::None;
    /// Up to `mostCombinedScans`.
    int combinedScans = 1;

    /// `componentWidth`, brought into the range in which it means something.
    int Width() const;
    /// The least prominence of an ion's maximum, in standard deviations of the noise.
    double LeastIonSignal() const;
    /// The least signal-to-noise ratio of a component.
    double LeastComponentSignal() const;
    /// Maxima closer than this many widths at half height belong to one component.
    double Separation() const;
    /// An ion that departs from its fit by more than this share of the component's part is uncertain.
    double ShapeTolerance() const;
    int LeastCertainIons() const;
    int NeighboursOnEachSide() const;
};

}  // namespace zarnms::dravo
