/*
 * Supplies the default DIZU and glycan colours and copies the chosen ones into a plot's colour
 * table. Places before `GlycanHighMannose` are not touched, so the caller sets those itself.
 */
#include "common/view/peak_colors.h"

#include <utility>

namespace zarnms {

ViewColorList DizuOptions::DefaultColors() {
    using enum ColorId;
    return {{DizuGood, greenColor},          {DizuUncertain, blueColor}, {DizuSpecial, redColor},
            {GlycanHighMannose, greenColor}, {GlycanHybrid, blueColor},  {GlycanComplex, redColor},
            {GlycanOther, magentaColor}};
}

void DizuOptions::GetGlycanColors(PeakColorTable& table) const {
    constexpr std::pair<PeakColor, ColorId> kinds[]{
        {PeakColor::GlycanHighMannose, ColorId::GlycanHighMannose},
        {PeakColor::GlycanHybrid, ColorId::GlycanHybrid},
        {PeakColor::GlycanComplex, ColorId::GlycanComplex},
        {PeakColor::GlycanOther, ColorId::GlycanOther},
        {PeakColor::DizuSpecial, ColorId::DizuSpecial},
        {PeakColor::DizuUncertain, ColorId::DizuUncertain},
        {PeakColor::DizuGood, ColorId::DizuGood},
    };
    for (const auto& [kind, id] : kinds) {
        // Both spectra get the same colour for a kind. DizuGood fills places 21 and 22, the last
        // of the table's 23.
        table[kind] = table.OfSecond(kind) = FindColor(colors, id);
    }
}

}  // namespace zarnms
