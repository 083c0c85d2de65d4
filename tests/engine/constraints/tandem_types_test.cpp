/*
 * Checks how instrument names and precursor ion texts are sorted into types, and which types a
 * filter mask admits. A precursor text goes through ClassifyPrecursor, and the result goes
 * straight on to PrecursorTypeMatches together with the mask under test. The kind of ion, the
 * stage and the isotopes are separate parts of that mask.
 */
#include "engine/constraints/tandem_types.h"

#include <gtest/gtest.h>

namespace zarnms::engine {
namespace {

using namespace precursor_filter;

TEST(TandemTypes, RecognisesInstruments) {
    using enum InstrumentType;
    const std::pair<const char*, InstrumentType> cases[]{
        {"IT/ion trap", IonTrap}, {"LC-ESI-IT", IonTrap},    {"LC-ESI-ITFT", IonTrapFt},
        {"Q-TOF", QTof},          {"LC-ESI-QQ", TripleQuad}, {"IT-FT/ion trap with FTMS", IonTrapFt},
        {"QqQ", TripleQuad},      {"LC-ESI-QFT", Hcd},       {"HCD", Hcd},
        {"GC-APCI-QTOF", QTof},   {"EI-B", Other},           {"", Other},
    };
    for (const auto& [text, type] : cases)
        EXPECT_EQ(ClassifyInstrument(text), type) << text;
}

TEST(TandemTypes, EachChoiceAdmitsItsPrecursors) {
    const std::vector<std::string> ions{"[M+H]+",     "[M-2H]2-",    "[M+Na]+", "[M+FA-H]-",   "[M+H+K]2+",
                                        "[M+H-H2O]+", "[M+Na-NH3]+", "[2M+H]+", "[2M+H-H2O]+", "[M]+"};
    // A pattern has one sign per ion, in the order of the list above. Losses alone admit a loss
    // from whatever carrier, but beside another choice they narrow to it: protonated with losses
    // takes [M+H-H2O]+ and leaves [M+Na-NH3]+ out. [M+H+K]2+ needs both protonated and adducts.
    const std::pair<std::uint32_t, std::string> cases[]{
        {protonated, "++........"},
        {adducts, "..++......"},
        {protonated | adducts, "+++++....."},
        {losses, ".....++.+."},
        {protonated | losses, "++...+...."},
        {adducts | losses, "..++..+..."},
        {others, ".......+.+"},
        {others | losses, ".......+++"},
        {protonated | others, "++.....+.+"},
        {protonated | adducts | losses | others, "++++++++++"},
        {0, ".........."},
        // A hand-edited profile filters by the choices that the dialog shows it to hold.
        {0x1, "..++......"},
        {protonated | 0x100, "++........"},
    };
    for (const auto& [filter, expected] : cases) {
        std::string admitted;
        for (const std::string& ion : ions)
            admitted += PrecursorTypeMatches(ClassifyPrecursor(ion), filter | ms2Only) ? '+' : '.';
        EXPECT_EQ(admitted, expected) << filter;
    }
}

TEST(TandemTypes, StageAndIsotopesAreChoicesOfTheirOwn) {
    EXPECT_FALSE(PrecursorTypeMatches(ClassifyPrecursor(""), 0xF0BF));
    EXPECT_FALSE(PrecursorTypeMatches(ClassifyPrecursor("[M+H]+", "MS3"), protonated | ms2Only));
    EXPECT_TRUE(PrecursorTypeMatches(ClassifyPrecursor("[M+H]+", "MS3"), protonated | everyStage));
    EXPECT_TRUE(PrecursorTypeMatches(ClassifyPrecursor("[M+H+2i]+"), protonated | ms2Only));
    // The excluding bit turns away the isotopic ion that the same mask admits without it.
    EXPECT_FALSE(PrecursorTypeMatches(ClassifyPrecursor("[M+H+2i]+"), protonated | excludeIsotopic | ms2Only));
}

}  // namespace
}  // namespace zarnms::engine
