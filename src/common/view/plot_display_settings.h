#pragma once

#include <QString>

namespace zarnms {

class CSpectrum;
class Profile;
class SettingVisitor;
struct PlotRange;

/// Whose m/z range the two panes of a window show.
enum class ScaleMode { Upper, Lower, Both, Fixed };

/// The mass from which a neutral-loss axis counts.
struct LossAnchor {
    /// The spectrum's own nominal mass serves, and `mass` is ignored.
    bool useDefault = true;
    int mass = 0;

    bool operator==(const LossAnchor&) const = default;
};

/// The highest mass that the profile keeps for a fixed range, a loss axis or an anchor: a higher one reads back as
/// the default.
inline constexpr int highestStoredMz = 2000;

/// What the m/z range dialog edits.
struct RangeChoice {
    bool neutralLoss = false;
    ScaleMode scaleMode = ScaleMode::Both;
    int minMz = 0;
    int maxMz = 1000;
    /// A fixed neutral-loss axis runs from `-maxLoss` to `lossMargin`.
    int maxLoss = 70;
    int lossMargin = 10;

    bool operator==(const RangeChoice&) const = default;
};

/// How a window scales the plots of its search (upper) spectrum and its hit (lower) spectrum.
class CPlotDisplaySettings : public RangeChoice {
public:
    /// Anchors do not outlive a session: both are back on their defaults after reading.
    void Read(const Profile& profile, const QString& section);
    void Write(Profile& profile, const QString& section) const;
    void VisitSettings(const SettingVisitor& visit);

    /// The unzoomed ranges of the two panes, each with the label threshold of its pane.
    void GetPlotRanges(PlotRange& upper, PlotRange& lower, const CSpectrum& upperSpectrum,
                       const CSpectrum& lowerSpectrum, int upperThreshold, int lowerThreshold) const;

    /// What the m/z range dialog opens with: the range on show when both its ends are 1 or more, else the fixed one.
    RangeChoice StartRangeChoice(int shownMinMz, int shownMaxMz) const;

    /// Stores the dialog's answer and puts both anchors back on their defaults. A caller that has an anchor for the
    /// Spec List puts that back too.
    void AcceptRangeChoice(const RangeChoice& choice);

    bool operator==(const CPlotDisplaySettings&) const = default;

    LossAnchor searchAnchor;
    LossAnchor hitAnchor;
};

}  // namespace zarnms
