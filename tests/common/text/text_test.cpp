/*
 * Tests the small text functions for names, words, numbers, formulas and peptide names. Each takes
 * plain text and returns a converted text, a list, or no value when the text does not fit; the
 * tests pin down the edge between an empty result and none. The functions are independent of each
 * other, so the tests need no set-up and no order.
 */
#include <gmock/gmock.h>

#include "common/text/formula_text.h"
#include "common/text/names.h"
#include "common/text/number_text.h"
#include "common/text/peptide_names.h"
#include "common/text/words.h"
#include "support/qt/printers.h"

namespace zarnms {
namespace {

using testing::ElementsAre;

TEST(Names, GreekLettersSurviveTheCodePage) {
    const QString typed = "(±)-αβγδεπσμηωΔ-Pinène";
    EXPECT_FALSE(FitsNameCharset(typed));
    EXPECT_TRUE(FitsNameCharset(EncodeGreekLetters(typed)));
    EXPECT_EQ(DecodeGreekLetters(EncodeGreekLetters(typed)), typed);
    // Decoding also tidies: the prime becomes an apostrophe, the zero width space vanishes, "à" is
    // read as alpha and ".DELTA." as the capital letter.
    EXPECT_EQ(DecodeGreekLetters(EncodeGreekLetters("2\u2032-\u200Bà.DELTA.9")), "2'-αΔ9");
}

TEST(Words, AreSplit) {
    // A leading or doubled tab gives an empty field, but a closing one adds none. SplitWords takes
    // a run of blanks as one separator, so two leading blanks give a single empty word, and a tab
    // stays inside its word.
    EXPECT_THAT(SplitTabFields("\ta\t\tb\t"), ElementsAre("", "a", "", "b"));
    EXPECT_THAT(SplitTabFields(""), ElementsAre());
    EXPECT_THAT(SplitWords("  a  b\tc "), ElementsAre("", "a", "b\tc"));
}

TEST(Words, KeyAndValueAreTakenOutOfTheText) {
    // The key must start a word, so "CE" is not found inside "NCE=35". Quotes may enclose the
    // value or the whole pair. If a quote is left open or the value is missing, there is no result
    // and the text stays untouched, as the rest column shows.
    const struct {
        QString text;
        std::optional<QString> value;
        QString rest;
    } cases[] = {
        {"CE=20  NCE=35", "20", "NCE=35"},
        {"NCE=35 CE= 20", "20", "NCE=35 "},
        {"a CE=\"2 V\" b", "2 V", "a b"},
        {"CE=\"open", {}, "CE=\"open"},
        {"NCE=35 CE= ", {}, "NCE=35 CE= "},
        {"NCE=35", {}, "NCE=35"},
        {"\"NCE=35\" \"CE=20 V\" \"x=1\"", "20 V", "\"NCE=35\" \"x=1\""},
        {"a\"CE=20\"", {}, "a\"CE=20\""},
        {"\"CE=20", {}, "\"CE=20"},
    };
    for (const auto& c : cases) {
        QString text = c.text;
        EXPECT_EQ(ExtractKeyValue(text, "CE"), c.value);
        EXPECT_EQ(text, c.rest);
    }
}

TEST(NumberText, ShortNumberKeepsThreeDigitsOrTheWholePart) {
    // Digits are cut off and not rounded: -0.05678 gives "-0.0567", where rounding would give
    // "-0.0568". The zeros before the first digit do not count towards the three.
    const std::pair<double, QString> cases[] = {{123.456, "123"},     {1.5, "1.50"}, {0.012345, "0.0123"},
                                                {0.5, "0.500"},       {100, "100"},  {12345.6, "12345"},
                                                {-0.05678, "-0.0567"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FormatShortNumber(value), text);
    }
}

TEST(NumberText, IdListMayBeAFile) {
    EXPECT_TRUE(IsValidIdListText("f=ids.txt"));
    EXPECT_TRUE(IsValidIdListText("1-5, 9"));
    EXPECT_FALSE(IsValidIdListText("ids.txt"));
}

TEST(FormulaText, IsPutInHillOrder) {
    // Hill order puts carbon first, then hydrogen, then the others by letter, with repeated
    // elements summed: CH3CH2OH has 2 C, 6 H and 1 O. An empty formula is valid and gives an empty
    // text, unlike an unknown element or subscript digits, which give no value.
    EXPECT_EQ(CheckFormula("CH3CH2OH"), "C2H6O");
    EXPECT_EQ(CheckFormula(""), "");
    EXPECT_TRUE(CheckFormula("C4H12N+"));
    EXPECT_FALSE(CheckFormula("C2Xx"));
    EXPECT_FALSE(CheckFormula("C₂H₆"));
}

TEST(PeptideNames, GiveTheirModificationsGlycansFirst) {
    EXPECT_EQ(ExtractPeptideModNames("AMCK/2_3(1,M,oxidation)(2,C,CAM)/3,N,G:G2,H3"), "G:G2,H3 CAM oxidation");
    EXPECT_EQ(ExtractPeptideModNames("AMCK/2_1/1,M,Oxidation"), "Oxidation");
    // In turn: no peptide form, no modifications, a 0 after the slash, a modification with a part
    // missing, and two modifications where the count says one.
    for (const char* name :
         {"Caffeine", "AMCK/2_0", "AMCK/0_1(1,M,Ox)", "AMCK/2_1(1,M)", "AMCK/2_1(1,M,Ox)(2,C,CAM)"}) {
        EXPECT_FALSE(ExtractPeptideModNames(name)) << name;
    }
}

}  // namespace
}  // namespace zarnms
