#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace zarnms {

/// A colour as the profile stores it: 0x00BBGGRR, red in the lowest byte.
struct ViewColor {
    std::uint32_t value = 0;

    static constexpr ViewColor FromRgb(int red, int green, int blue) {
        return {static_cast<std::uint32_t>(red | green << 8 | blue << 16)};
    }
    constexpr int Red() const { return value & 0xFF; }
    constexpr int Green() const { return value >> 8 & 0xFF; }
    constexpr int Blue() const { return value >> 16 & 0xFF; }

    bool operator==(const ViewColor&) const = default;
};

inline constexpr ViewColor blackColor{0x000000};
inline constexpr ViewColor whiteColor{0xFFFFFF};
inline constexpr ViewColor redColor{0x0000FF};
inline constexpr ViewColor greenColor{0x008000};
inline constexpr ViewColor blueColor{0xFF0000};
inline constexpr ViewColor magentaColor{0xFF00FF};

/// What a colour is used for. The numbers are those of the texts that name the colours.
enum class ColorId {
    Scale = 668,
    UpperPeaks = 669,
    LowerPeaks = 670,
    MixedPeaks = 671,
    Title = 672,
    PlotScale = 673,
    PlotPeaks = 674,
    PlotLabels = 675,
    PlotBonds = 677,
    PlotAtoms = 678,
    Bonds = 679,
    Atoms = 680,
    CompoundName = 681,
    Titles = 683,
    PlainText = 684,
    Masses = 685,
    Abundances = 686,
    Graph = 687,
    Highlighted = 688,
    Background = 689,
    ListBackground = 690,
    ListText = 691,
    ShiftedPeaks = 754,
    RemovedPeaks = 755,
    PeptidePeaks = 769,
    PeptideUpperPeaks = 770,
    PeptideLowerPeaks = 771,
    GlycopeptidePeaks = 772,
    GlycopeptideUpperPeaks = 773,
    GlycopeptideLowerPeaks = 774,
    DizuSpecial = 775,
    DizuGood = 776,
    GlycanHighMannose = 779,
    GlycanHybrid = 780,
    GlycanComplex = 781,
    DizuUncertain = 782,
    Selected = 788,
    InSource = 789,
    Hybrid = 790,
    GlycanOther = 976,
};

/// The name under which the property pages list the colour.
QString ColorName(ColorId id);

struct ViewColorEntry {
    ColorId id;
    ViewColor color;

    bool operator==(const ViewColorEntry&) const = default;
};

using ViewColorList = std::vector<ViewColorEntry>;

/// The colour of the first entry with the id; white when there is none.
ViewColor FindColor(const ViewColorList& colors, ColorId id);

/// The colours as decimal numbers with a blank between them. The ids are not stored.
QString FormatColors(const ViewColorList& colors);

/// Takes the numbers at the start of the text in list order. Entries beyond them keep their colours.
void ParseColors(const QString& text, ViewColorList& colors);

/// The contrast ratio of the accessibility guidelines: 1 for equal colours, 21 for black and white.
double Contrast(ViewColor a, ViewColor b);

/// The colour itself when it can be read on the background, else the nearest lighter or darker shade that can.
ViewColor LegibleOn(ViewColor background, ViewColor color);

/// The desktop's colours for the inside of a window.
struct ViewTheme {
    ViewColor window = whiteColor;
    ViewColor windowText = blackColor;
};

}  // namespace zarnms
