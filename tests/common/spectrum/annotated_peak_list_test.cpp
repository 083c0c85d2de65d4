/*
 * Compares a peak list that keeps its texts in a shared character buffer with an ordinary vector
 * of peaks. One test runs a chain of edits on both, each step building on the last, and compares
 * them after each step. The others cover equality between narrow and wide storage, and reading
 * flags, numeric values and search results through the list's own iterators.
 */
#include "common/spectrum/annotated_peak_list.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "support/qt/printers.h"

namespace zarnms {
namespace {

using Peaks = std::vector<AnnotatedPeak>;

// The flag is derived from the annotation, so a peak put in the vector carries the flag that
// belongs to its text.
AnnotatedPeak Peak(const QString& mz, const QString& intensity, const QString& annotation = {}) {
    return {mz, intensity, annotation, AnnotatedPeak::FlagOf(annotation)};
}

/// Each change is made to the list and to a vector, which must then read the same.
TEST(AnnotatedPeakList, ReadsAsTheVectorThatTheSameChangesMake) {
    AnnotatedPeakList list;
    Peaks expected;
    // The list is also compared with one built afresh from the vector, so traces of earlier edits
    // must not affect equality. The size assertion leaves only this lambda, and later steps still
    // run.
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(list.size(), expected.size());
        EXPECT_EQ(list.ToVector(), expected);
        EXPECT_EQ(list, AnnotatedPeakList(expected));
        EXPECT_EQ(list.empty(), expected.empty());
    };
    check("empty");

    // The texts include a non-numeric intensity, an annotation with a tab and flag, and empty
    // annotations, all of which must come back unchanged.
    for (const AnnotatedPeak& peak :
         {Peak("77.0400", "5.490"), Peak("104.0495", "Tr", "C8H6N+\tx"), Peak("160", "1")}) {
        list.push_back(peak);
        expected.push_back(peak);
    }
    check("appended");

    list.insert(list.begin(), Peak("30.03382", "12.5e1", "CH4N+"));
    expected.insert(expected.begin(), Peak("30.03382", "12.5e1", "CH4N+"));
    check("inserted first");

    // A character beyond Latin-1 widens the whole buffer; the peaks before and after keep their texts.
    list.insert(list.begin() + 2, Peak("91.0542", "999", "α-C7H7+ 🧪\t*"));
    // The emoji lies outside the basic plane and takes two UTF-16 units, so text lengths have to
    // be counted in units and not in visible characters.
    expected.insert(expected.begin() + 2, Peak("91.0542", "999", "α-C7H7+ 🧪\t*"));
    check("inserted a wide annotation");

    // Longer texts in the middle force the texts of the later peaks to move without changing what
    // they read as.
    list.Replace(list.begin() + 1, Peak("77.04", "1000.000000", "a much longer annotation than before"));
    expected[1] = Peak("77.04", "1000.000000", "a much longer annotation than before");
    check("replaced with longer texts");

    list.Replace(list.begin() + 1, Peak("7", "1"));
    expected[1] = Peak("7", "1");
    check("replaced with shorter texts");

    // The returned iterator must stand on the peak after the erased one. That is still expected[3]
    // because the vector is erased only on the next line.
    EXPECT_EQ(*list.erase(list.begin() + 2), expected[3]);
    expected.erase(expected.begin() + 2);
    check("erased the wide one");

    list.erase(list.end() - 1);
    expected.pop_back();
    check("erased the last");

    list.clear();
    expected.clear();
    check("cleared");
}

TEST(AnnotatedPeakList, EqualityGoesByTheTextsOfEachPeak) {
    const AnnotatedPeakList narrow{Peak("12.3", "45"), Peak("50.1", "7", "b2")};
    // The arrow and gamma need wide storage; erasing that peak leaves the same two peaks as in the
    // narrow list.
    AnnotatedPeakList widened{Peak("12.3", "45"), Peak("50.1", "7", "b2"), Peak("60", "1", "ß→γ")};
    widened.erase(widened.end() - 1);
    EXPECT_EQ(narrow, widened) << "the one stored in two bytes a character holds the same texts";

    // The same characters with the bounds between them elsewhere are other peaks.
    EXPECT_NE(narrow, (AnnotatedPeakList{Peak("12.34", "5"), Peak("50.1", "7", "b2")}));
    // Both annotated peaks run together as "50.17b2", so comparing the joined characters alone
    // would call them equal.
    EXPECT_NE(narrow, (AnnotatedPeakList{Peak("12.3", "45"), Peak("50.1", "7b", "2")}));
    EXPECT_NE(narrow, (AnnotatedPeakList{Peak("12.3", "45")}));
}

TEST(AnnotatedPeakList, ThePeaksAreReadWithTheirFlagsAndValues) {
    // The second peak has a tab with nothing after it and a null flag, and its intensity "Tr"
    // counts as 0.
    const AnnotatedPeakList list{Peak("138.0662", "999", "{C6H8N3O+}\tx"), {"196", "Tr", "p\t", QChar()}};
    EXPECT_EQ(list[0].flag, u'x');
    EXPECT_TRUE(list[1].flag.isNull());
    EXPECT_EQ(list.back().IntensityValue(), 0);
    EXPECT_THROW(list.at(2), std::out_of_range);

    // Searched as the peak editor searches its rows.
    const auto place = std::ranges::lower_bound(list, 150.0, {}, &AnnotatedPeak::MzValue);
    // The binary search relies on ascending m/z values: 138.0662 is below 150, so the first peak
    // not below it is at index 1.
    EXPECT_EQ(place - list.begin(), 1);
    EXPECT_EQ(place->mz, "196");
}

}  // namespace
}  // namespace zarnms
