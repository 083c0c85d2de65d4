/*
 * Checks the chemistry helpers against known compounds: element lookup, the rewriting of typed
 * formulas, exact masses, isotope patterns and CAS numbers. The formula cases work on a copy of
 * the typed text, because standard_hill rewrites its argument and reports the mass, or a negative
 * number, as its result. The later tests parse a Formula first and hand it to the mass or pattern
 * calculation.
 */
#include "chem/formula.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chem/cas_number.h"
#include "chem/elements.h"
#include "chem/isotope_pattern.h"

namespace zarnms::chem {
namespace {

TEST(Elements, AreFoundBySymbolInTheirProperCase) {
    EXPECT_EQ(FindElement("Cl")->number, element::Cl);
    EXPECT_EQ(FindElementIgnoringCase("BR")->nominalMass, 79);
    for (const char* text : {"", "CL", "cl", "Xx", "Cl2", "*"})
        EXPECT_EQ(FindElement(text), nullptr) << text;
    for (const std::string& symbol : ElementSymbols())
        EXPECT_EQ(FindElement(symbol)->symbol, symbol);
}

TEST(StandardHill, RewritesWhatAChemistTypes) {
    struct Case {
        std::string typed;
        int mode;
        std::string hill;
        int mass;
    };
    // With carbon, C and H come first and the rest follow by alphabet; without it H is sorted too,
    // so HCl becomes ClH. Groups multiply and dotted parts add up: C17H19NO3.HCl.3H2O has 19 + 1 +
    // 6 = 26 H and 3 + 3 = 6 O, mass 375.
    const Case cases[] = {
        {"", 16, "", 0},
        {"CH3 CH2 OH", 16, "C2H6O", 46},
        {"((CH3)3C)2O", 16, "C8H18O", 130},
        {"H2SO4", 16, "H2O4S", 98},
        {"HCl", 16, "ClH", 36},
        {"CDCl3", 16, "CDCl3", 119},
        {"[13C]H3CH3", 16, "C[13C]H6", 31},
        {"c6h5cl", 16, "C6H5Cl", 112},
        {"ch3cooh", 16, "C2H4O2", 60},
        {"c4h12si", 16, "C4H12Si", 88},
        {"C6H5BR", 16, "C6H5Br", 156},
        {"Co", 16, "Co", 59},
        {"C17H19NO3.HCl.3H2O", 18, "C17H26ClNO6", 375},
        {"NH4+", 18, "H4N+", 18},
        {"[C6H6]2+", 18, "C6H6^2+", 78},
        {"O4S^2-", 18, "O4S^2-", 96},
        {"SO4--", 18, "O4S^2-", 96},
        {"C6H6+2", 18, "C6H6^2+", 78},
        {"[C6H6]+.", 18, "C6H6+", 78},
    };
    for (const Case& c : cases) {
        std::string text = c.typed;
        EXPECT_EQ(standard_hill(text, c.mode), c.mass) << c.typed;
        EXPECT_EQ(text, c.hill);
    }
}

TEST(StandardHill, LeavesAnInvalidTextAlone) {
    // Counts must not overflow, even as a product: the nested groups ask for 1000 x 1000 x 1000
    // carbons, whose mass is beyond a 32-bit int. The last text would exhaust the stack of a
    // parser that recursed without a limit.
    const std::string invalid[] = {"Xx2",
                                   "C6(H6",
                                   "C6H6)",
                                   "2C",
                                   "C0",
                                   "+",
                                   "C+H",
                                   "[99C]",
                                   "C99999999999",
                                   "((C1000)1000)1000",
                                   std::string(100'000, '(')};
    for (const std::string& typed : invalid) {
        std::string text = typed;
        // Refusal has to be negative, since 0 is the valid mass of an empty text.
        EXPECT_LT(standard_hill(text, hillModeExtended), 0) << typed;
        EXPECT_EQ(text, typed);
    }
    std::string ion = "NH4+";
    EXPECT_LT(standard_hill(ion, hillModePlain), 0);
}

TEST(Formula, HasTheTabulatedMasses) {
    const Formula caffeine = *Formula::Parse("C8H10N4O2");
    EXPECT_NEAR(caffeine.ExactMass(), 194.080376, 2e-6);
    EXPECT_NEAR(Formula::Parse("C6D6")->ExactMass(), 84.084611, 2e-6);
}

TEST(IsotopePattern, ShowsTheHalogenClusters) {
    const auto pattern = IsotopePattern(*Formula::Parse("Br2"));
    ASSERT_EQ(pattern.size(), 3u);
    EXPECT_EQ(pattern[1].nominalMass, 160);
    EXPECT_NEAR(pattern[1].mass, 159.8346, 1e-4);
    // Abundances are relative to the strongest peak, here the mixed 79Br81Br: 0.507² / (2 x 0.507
    // x 0.493) is about 0.514.
    EXPECT_NEAR(pattern[0].abundance, 0.514, 0.002);
    EXPECT_NEAR(IsotopePattern(*Formula::Parse("C60"))[1].abundance, 0.65, 0.01);
    EXPECT_EQ(IsotopePattern(*Formula::Parse("[37Cl]2")).size(), 1u);
}

TEST(CasNumber, ConvertsAndChecks) {
    EXPECT_EQ(Cas2Str(50000), "50-00-0");
    EXPECT_EQ(Str2Cas(" 7732-18-5"), 7732185u);
    EXPECT_EQ(Str2Cas("58-08-x"), 0u);
    EXPECT_EQ(Str2Cas("9999999-99-9"), 0u);
    // The last digit is a checksum of the others, weighted from the right: 8x1 + 1x2 + 2x3 + 3x4 +
    // 7x5 + 7x6 = 105, which ends in 5.
    EXPECT_TRUE(bIsCasCorrect(7732185));
    // Zero passes, although Str2Cas also returns it for a refused text, so this check cannot
    // reveal a failed conversion.
    EXPECT_TRUE(bIsCasCorrect(0));
    EXPECT_FALSE(bIsCasCorrect(7732184));
}

}  // namespace
}  // namespace zarnms::chem
