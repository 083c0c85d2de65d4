/*
 * Names colours, turns colour lists into profile text and back, and finds shades that can be read
 * on a given background. FormatColors and ParseColors match colours by position alone, so a list
 * must keep its order between writing and reading. LegibleOn blends a colour stepwise towards
 * white or black with Mix and tests each step with Contrast, which rests on Luminance.
 */
#include "common/view/view_color.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>

#include "base/numbers.h"

namespace zarnms {
namespace {

/// Thin light lines on a dark ground need more contrast than dark ones on paper.
constexpr double minContrastOnDark = 5.5;
constexpr double minContrastOnLight = 2.5;
// The blend moves in steps of one twentieth of the way to white or black.
constexpr int shadeCount = 20;

/// The relative luminance of an sRGB colour, from 0 for black to 1 for white.
double Luminance(ViewColor color) {
    const auto linear = [](int channel) {
        // Undoes the sRGB transfer curve; channels up to 10 fall on its straight part, since 10 /
        // 255 is about 0.0392.
        const double level = channel / 255.0;
        return level <= 0.03928 ? level / 12.92 : std::pow((level + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.Red()) + 0.7152 * linear(color.Green()) + 0.0722 * linear(color.Blue());
}

// Shade 0 gives the first colour and shadeCount the second. The division drops fractions: from 0
// to 255 at shade 3 gives 765 / 20 = 38.
ViewColor Mix(ViewColor from, ViewColor to, int shade) {
    const auto mix = [shade](int a, int b) { return a + (b - a) * shade / shadeCount; };
    return ViewColor::FromRgb(mix(from.Red(), to.Red()), mix(from.Green(), to.Green()), mix(from.Blue(), to.Blue()));
}

}  // namespace

QString ColorName(ColorId id) {
    using enum ColorId;
    static const std::map<ColorId, const char*> names{
        {Scale, "Scale"},
        {UpperPeaks, "UPPER peaks/labels"},
        {LowerPeaks, "LOWER peaks/labels"},
        {MixedPeaks, "Mixed peaks (diff.)"},
        {Title, "Title"},
        {PlotScale, "Scale (plot)"},
        {PlotPeaks, "Peaks (plot)"},
        {PlotLabels, "Labels (plot)"},
        {PlotBonds, "Bonds and Rings (struct.)"},
        {PlotAtoms, "Atomic Symbols (struct.)"},
        {Bonds, "Bonds and Rings"},
        {Atoms, "Atomic Symbols"},
        {CompoundName, "Compound Name"},
        {Titles, "Titles"},
        {PlainText, "Plain text"},
        {Masses, "Masses"},
        {Abundances, "Abundances"},
        {Graph, "Graph"},
        {Highlighted, "Highlighted"},
        {Background, "Background"},
        {ListBackground, "Background (List)"},
        {ListText, "Text (List)"},
        {ShiftedPeaks, "Shifted Peaks"},
        {RemovedPeaks, "Removed Peaks"},
        {PeptidePeaks, "Peptide Peaks (plot)"},
        {PeptideUpperPeaks, "Peptide UPPER peaks"},
        {PeptideLowerPeaks, "Peptide LOWER peaks"},
        {GlycopeptidePeaks, "GlycoPep Peaks (plot)"},
        {GlycopeptideUpperPeaks, "GlycoPep UPPER peaks"},
        {GlycopeptideLowerPeaks, "GlycoPep LOWER peaks"},
        {DizuSpecial, "DIZU Special"},
        {DizuGood, "DIZU Good"},
        {DizuUncertain, "DIZU Uncertain"},
        {GlycanHighMannose, "Glycan HiMan"},
        {GlycanHybrid, "Glycan Hybrid"},
        {GlycanComplex, "Glycan Complex"},
        {GlycanOther, "Glycan Other"},
        {Selected, "Selected"},
        {InSource, "Insource"},
        {Hybrid, "Hybrid"},
    };
    // An id without an entry throws std::out_of_range, so a new ColorId needs a name above.
    return names.at(id);
}

ViewColor FindColor(const ViewColorList& colors, ColorId id) {
    const auto entry = std::ranges::find(colors, id, &ViewColorEntry::id);
    return entry == colors.end() ? whiteColor : entry->color;
}

QString FormatColors(const ViewColorList& colors) {
    QStringList numbers;
    for (const ViewColorEntry& entry : colors) {
        numbers += QString::number(entry.color.value);
    }
    return numbers.join(u' ');
}

void ParseColors(const QString& text, ViewColorList& colors) {
    // The view below points into this string, which must therefore outlive the loop.
    const std::string bytes = text.toStdString();
    std::string_view rest = bytes;
    for (ViewColorEntry& entry : colors) {
        if (const auto number = TakeNumber<std::uint32_t>(rest)) {
            // The mask drops the top byte, which holds no colour: 0x02FF0000 is kept as 0xFF0000.
            entry.color = {*number & whiteColor.value};
        }
    }
}

double Contrast(ViewColor a, ViewColor b) {
    // Keeps the divisor above zero for black and sets the top ratio: 1.05 / 0.05 = 21.
    constexpr double flare = 0.05;
    const double ratio = (Luminance(a) + flare) / (Luminance(b) + flare);
    // Makes the result independent of the argument order and never less than 1.
    return std::max(ratio, 1 / ratio);
}

ViewColor LegibleOn(ViewColor background, ViewColor color) {
    const bool dark = Contrast(background, whiteColor) > Contrast(background, blackColor);
    const ViewColor extreme = dark ? whiteColor : blackColor;
    // Starts at shade 0, so a colour that is already legible comes back unchanged. Pure red on
    // black has a contrast of 5.25, under the 5.5 asked for; shades 1 and 2 still miss it, and
    // shade 3, with red 255, green 38 and blue 38, reaches about 5.56.
    for (int shade = 0; shade < shadeCount; ++shade) {
        const ViewColor candidate = Mix(color, extreme, shade);
        if (Contrast(background, candidate) >= (dark ? minContrastOnDark : minContrastOnLight)) {
            return candidate;
        }
    }
    return extreme;
}

}  // namespace zarnms
