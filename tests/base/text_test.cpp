/*
 * Checks the text, number and code-page helpers on short literals chosen at the edges of their
 * rules, such as mixed line ends, unclosed quotes, overflow and broken UTF-8.
 */
#include "base/text.h"

#include <gmock/gmock.h>

#include "base/code_page.h"
#include "base/numbers.h"

namespace zarnms {
namespace {

using testing::ElementsAre;

TEST(Text, LinesEndInAnyWay) {
    EXPECT_THAT(Lines("a\r\nb\n\nc\rd"), ElementsAre("a", "b", "", "c", "d"));
    EXPECT_THAT(Split(",a,", ','), ElementsAre("", "a", ""));
    EXPECT_THAT(Words(" a\t b "), ElementsAre("a", "b"));
}

TEST(Text, AQuotedTextComesBackWhole) {
    const std::string quoted = InQuotes(R"(say "hi")") + " rest";
    EXPECT_EQ(quoted, R"("say ""hi""" rest)");
    // TakeInQuotes moves the view past what it took, so the string behind the view has to outlive
    // it.
    std::string_view text = quoted;
    EXPECT_EQ(TakeInQuotes(text), R"(say "hi")");
    EXPECT_EQ(text, " rest");
    for (const std::string_view open : {R"("say ""hi"")", "say", ""}) {
        text = open;
        // In the first text each inner quote is doubled and counts as content, so the opening
        // quote never closes; a failed take leaves the view unmoved.
        EXPECT_EQ(TakeInQuotes(text), std::nullopt) << open;
        EXPECT_EQ(text, open);
    }
}

TEST(Numbers, OnlyAWholeFiniteNumberParses) {
    EXPECT_EQ(ParseNumber<double>(" +1.5e2 "), 150.0);
    for (const char* text : {"", "1,5", "nan", "inf", "1e999", "+-1", "1 2"})
        EXPECT_EQ(ParseNumber<double>(text), std::nullopt) << text;
    EXPECT_EQ(ParseNumber<int>("2147483648"), std::nullopt);
    EXPECT_EQ(LeadingNumber<int>("35 eV"), 35);
}

TEST(CodePage, EveryByteSurvivesUtf8) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(CodePage, OnlyWhatCannotBeConvertedIsSubstituted) {
    // The unmappable character gives one question mark, but the cut-off sequence at the end gives
    // one for each of its two bytes.
    EXPECT_EQ(Utf8ToCp1252("€ 水 é\xE2\x82"), "\x80 ? \xE9??");
    EXPECT_EQ(OutsideTextToCp1252("caf\xE9"), "caf\xE9");
    EXPECT_EQ(OutsideTextToCp1252("café"), "caf\xE9");
}

TEST(CodePage, GreekLettersHaveAStoredForm) {
    EXPECT_EQ(Utf8ToStoredName("(±)-α,ω\u200B-2′-Δ-ol"), "(\xF1)-\xE0,\xEA-2'-\x7F-ol");
}

}  // namespace
}  // namespace zarnms
