#pragma once

#include <array>

#include "common/view/view_color.h"

namespace zarnms {

/// The places of the colour table. From `Peptide` on, each kind has two: the first spectrum's, then the second's.
enum class PeakColor {
    First = 0,
    Second = 1,
    Both = 2,
    Shifted = 3,
    Removed = 4,
    Peptide = 5,
    Glycopeptide = 7,
    GlycanHighMannose = 9,
    GlycanHybrid = 11,
    GlycanComplex = 13,
    GlycanOther = 15,
    DizuSpecial = 17,
    DizuUncertain = 19,
    DizuGood = 21,
};

/// The colours of the peaks of a plot. A new table is all black.
struct PeakColorTable {
    std::array<ViewColor, 23> entries{};

    ViewColor& operator[](PeakColor place) { return entries[static_cast<std::size_t>(place)]; }
    ViewColor operator[](PeakColor place) const { return entries[static_cast<std::size_t>(place)]; }
    /// For the kinds that have two places.
    ViewColor& OfSecond(PeakColor kind) { return entries[static_cast<std::size_t>(kind) + 1]; }
    ViewColor OfSecond(PeakColor kind) const { return entries[static_cast<std::size_t>(kind) + 1]; }
};

/// The program-wide choices of the DIZU options dialog, which the program options hold and store.
struct DizuOptions {
    /// The three DIZU colours, then the four glycan colours.
    ViewColorList colors = DefaultColors();
    /// Marked peaks are coloured by their DIZU type; otherwise by their glycan type.
    bool displayDizuColor = true;
    /// Marked peaks are labelled with their annotation even in a view that shows only m/z.
    bool showAnnotation = false;

    static ViewColorList DefaultColors();

    /// Fills the glycan and DIZU places of the table.
    void GetGlycanColors(PeakColorTable& table) const;

    bool operator==(const DizuOptions&) const = default;
};

}  // namespace zarnms
