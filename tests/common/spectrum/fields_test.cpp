/*
 * Checks how coded text lines are parsed into labelled fields. Tagged lines start with "$:" and a
 * two-character number, followed by the value; experimental lines have the number without the
 * prefix. The tests cover telling tagged lines from synonyms, listing them for display or editing,
 * and building short descriptions from them.
 */
#include <gmock/gmock.h>

#include "common/spectrum/experimental_fields.h"
#include "common/spectrum/tagged_fields.h"
#include "support/qt/printers.h"

namespace zarnms {
namespace {

using testing::ElementsAre;

TEST(TaggedFields, AreToldFromSynonyms) {
    // "$:5" has only one character after the prefix and stays a synonym. "$:9x" counts as tagged,
    // and its number is read from the leading digit.
    const TextLines lines = SplitTaggedLines({"$:5", "$:05", "Theine", "$:9x", "$:-1odd"});
    EXPECT_THAT(lines.synonyms, ElementsAre("$:5", "Theine"));
    EXPECT_THAT(lines.taggedFields, ElementsAre("$:05", "$:9x", "$:-1odd"));
    EXPECT_EQ(TaggedFieldIndex(u"$:9x"), 9);
}

TEST(TaggedFields, AreListedWhenTheyHaveALabel) {
    auto fields =
        ListTaggedFields({"$:04195.1", "$:18CCO", "$:29s=1", "$:33x", "$:-5x", "$:28KEY", "$:32Good\t1", "$:03[M+H]+"});
    // This call takes the precursor fields out of the list, type before m/z whatever the input
    // order, so the check of the remainder must follow it.
    EXPECT_THAT(ListPrecursorFields(fields),
                ElementsAre(LabelledField{"Precursor type:", "[M+H]+"}, LabelledField{"Precursor m/z:", "195.1"}));
    EXPECT_THAT(fields,
                ElementsAre(LabelledField{"InChIKey:", "KEY   Non-stereo"}, LabelledField{"Status:", "Good\t1"}));
}

TEST(TaggedFields, TableKeepsEveryLineAndOffersTheRest) {
    const auto rows = BuildFieldTable({"$:0535", "$:77foreign", "$:02ion", "$:-5odd"});
    // The four given lines come first, sorted by number and kept even without a known name; the
    // other 31 rows are unused fields with empty values.
    ASSERT_EQ(rows.size(), 35U);
    EXPECT_THAT(
        std::vector(rows.begin(), rows.begin() + 5),
        ElementsAre(FieldRow{-5, "", "odd"}, FieldRow{2, "Ion name", "ion"}, FieldRow{5, "Collision energy", "35"},
                    FieldRow{77, "", "foreign"}, FieldRow{0, "Spectrum type", ""}));
}

TEST(TaggedFields, EvaluationFieldHoldsRetentionIndexes) {
    // Reading starts after the "$:29" marker. A value ends at the slash, the later n=6 replaces
    // n=4, and the unknown q and the empty p are ignored.
    EXPECT_EQ(ParseEvaluationField("x $:29s=1/2/3  n=4 q=5 p= n=6 u=7"),
              (EvaluationValues{.semiStandard = "1", .nonPolar = "6", .unspecified = "7"}));
    EXPECT_EQ(ParseEvaluationField("s=1"), EvaluationValues());
    EXPECT_EQ(MakeEvaluationField(""), "$:29u=0");
}

TEST(TaggedFields, DescribeATandemSpectrum) {
    const QStringList rest{"$:04195.1", "$:05NCE=35%", "$:16high"};
    EXPECT_EQ(DescribeMsnSpectrum(QStringList{"$:00MS1"} + rest), "MS1; P 195.1; CE 35%");
    // The lists differ only in the case of the first field, yet this one takes its energy text
    // from field 16 and not from 05.
    EXPECT_EQ(DescribeMsnSpectrum(QStringList{"$:00ms1"} + rest), "ms1; P 195.1; CV high");
}

TEST(ExperimentalFields, KeepThePositionsOfTheirLines) {
    EXPECT_THAT(ParseExperimentalFields({"1", "01", "021.5", "33x", "-1x", "07250"}),
                ElementsAre(FieldRow{2, "RT min", "1.5"}, FieldRow{5, "Inlet  temp", "250"}));
}

}  // namespace
}  // namespace zarnms
