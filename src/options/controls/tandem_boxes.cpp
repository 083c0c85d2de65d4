/*
 * Ties groups of check boxes to one integer of bits. BitBoxes binds a store that zeroes the
 * integer and then one for each box that adds its bits, so the stores must run in the order in
 * which they were bound.
 */
#include "options/controls/tandem_boxes.h"

#include "engine/constraints/tandem_types.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/layout.h"

namespace zarnms {
namespace {

struct BitChoice {
    const char* text;
    std::uint32_t whenChecked;
    /// Those of its bits that stay set when the box is cleared.
    std::uint32_t whenCleared = 0;

    // If some bits stay set when the box is cleared, testing for any bit would show it as checked
    // every time. With 3 for checked and 1 for cleared, a stored 1 must read as cleared, so all
    // bits are required.
    bool IsChosenIn(std::uint32_t bits) const {
        return whenCleared ? (bits & whenChecked) == whenChecked : (bits & whenChecked) != 0;
    }
};

CheckBoxGroup BitBoxes(const QString& title, Fields& fields, std::uint32_t& bits,
                       const std::vector<BitChoice>& choices) {
    fields.Bind([] {}, [&bits] { bits = 0; });
    std::vector<QCheckBox*> boxes;
    for (const BitChoice& choice : choices) {
        QCheckBox* box = boxes.emplace_back(new QCheckBox(choice.text));
        fields.Bind([box, choice, &bits] { box->setChecked(choice.IsChosenIn(bits)); },
                    [box, choice, &bits] { bits |= box->isChecked() ? choice.whenChecked : choice.whenCleared; });
    }
    return {Group(title, Column({boxes.begin(), boxes.end()})), boxes};
}

}  // namespace

CheckBoxGroup InstrumentBoxes(Fields& fields, std::uint32_t& bits) {
    using enum engine::InstrumentType;
    return BitBoxes("Instrument Type", fields, bits,
                    {{"&Ion Trap              ", InstrumentBit(IonTrap)},
                     {"Ion Tra&p + FT", InstrumentBit(IonTrapFt)},
                     {"Q-&TOF", InstrumentBit(QTof)},
                     {"&QqQ", InstrumentBit(TripleQuad)},
                     {"&HCD", InstrumentBit(Hcd)},
                     {"&Other", ~engine::namedInstruments}});
}

CheckBoxGroup PrecursorBoxes(Fields& fields, std::uint32_t& bits) {
    using namespace engine::precursor_filter;
    return BitBoxes("Allow Precursors", fields, bits,
                    {{"M ±H", protonated},
                     {"M + Na, K, Cl, HCO2, NH4", adducts},
                     {"-H2O, -NH3, -CO2", losses},
                     {"All other (dimers,losses)", others},
                     {"Exclude isotopic precursors", excludeIsotopic},
                     {"Include MS3+ spectra", everyStage, ms2Only}});
}

}  // namespace zarnms
