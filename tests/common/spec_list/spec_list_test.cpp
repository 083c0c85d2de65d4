/*
 * Checks the ordered list of spectra by changing it and reading it back as plain vectors of record
 * numbers or row numbers. Small helpers build spectra that differ in record, library or name, so
 * one expected vector shows the order after an edit. The cases cover refusal of duplicates, row
 * numbering, sorting, renumbering after a library goes away, and lookup by locator. The random
 * case ties these together by comparing lookup with a linear scan after each change.
 */
#include "common/spec_list/spec_list.h"

#include <gmock/gmock.h>

#include <random>

#include "common/spectrum/spectrum.h"
#include "support/qt/printers.h"

namespace zarnms {
namespace {

using testing::ElementsAre;

// Both locators get the same value, so a test can tell whether a change of library index reached
// the two of them.
CSpectrum Spectrum(int record, int library = 0, const QString& name = {}) {
    const SpectrumLocator locator{record, 0, static_cast<std::int8_t>(library)};
    return CSpectrum({.locator = locator, .structureLocator = locator, .name = name});
}

std::vector<int> Records(const CSpecList& list) {
    std::vector<int> records;
    for (int position = 0; position < list.GetCount(); ++position) {
        records.push_back(list.GetAt(position).locator.recordNumber);
    }
    return records;
}

std::vector<int> Numbers(const CSpecList& list) {
    std::vector<int> numbers;
    for (int position = 0; position < list.GetCount(); ++position) {
        numbers.push_back(list.GetListNumber(position));
    }
    return numbers;
}

// Makes the source text the library index, so that sorting by source in these tests is sorting by
// library.
QString SourceName(const SpectrumLocator& locator) {
    return QString::number(locator.libraryIndex);
}

// Identity is the record number with the library index: 7 in library 1 is another spectrum, while
// a locator differing only in its second member (99) is refused. Adding to the front leaves
// library 0 at position 1, so removing that row lets the same spectrum in again.
TEST(SpecList, HoldsASpectrumOnce) {
    CSpecList list;
    EXPECT_TRUE(list.AddToFront(Spectrum(7, 0)));
    EXPECT_TRUE(list.AddToFront(Spectrum(7, 1)));
    EXPECT_FALSE(list.AddToFront(CSpectrum({.locator = {7, 99, 0}})));
    list.RemoveAt(1);
    EXPECT_TRUE(list.AddToFront(Spectrum(7, 0)));
}

// Removing row 3 leaves a gap (1, 2, 4), and a new front row takes 1 and pushes the others up by
// one, giving 1, 2, 3, 5.
TEST(SpecList, NumbersRowsFromTheNewest) {
    CSpecList list;
    for (const int record : {11, 12, 13, 14}) {
        list.AddToBack(Spectrum(record));
    }
    EXPECT_EQ(list.RemoveAt(2), 3);
    list.AddToFront(Spectrum(15));
    EXPECT_THAT(Numbers(list), ElementsAre(1, 2, 3, 5));

    // An explicit number is stored as given and shifts no other row, so 3 may then occur twice.
    list.InsertAt(1, Spectrum(16), 3);
    EXPECT_THAT(Numbers(list), ElementsAre(1, 3, 2, 3, 5));
    EXPECT_THAT(Records(list), ElementsAre(15, 16, 11, 12, 14));
}

TEST(SpecList, SortsAndFollowsTheCurrentRow) {
    CSpecList list;
    EXPECT_FALSE(list.Sort(SpecListColumn::Name, -1, SourceName));
    list.AddToBack(Spectrum(1, 0, "à-Pinene"));
    list.AddToBack(Spectrum(2, 1, "benzene"));
    list.AddToBack(Spectrum(3, 0, "Ölsäure"));
    list.AddToBack(Spectrum(4, 1, "Benzene"));

    const auto byName = list.Sort(SpecListColumn::Name, -1, SourceName);
    // The names differing only in case compare equal and keep their earlier order, 2 before 4. Ö
    // (U+00D6) comes before à (U+00E0), both after the ASCII names.
    EXPECT_THAT(Records(list), ElementsAre(2, 4, 3, 1));
    EXPECT_FALSE(byName->descending);
    EXPECT_EQ(byName->current, 3);

    EXPECT_FALSE(list.Sort(SpecListColumn::None, 0, SourceName));
    // Sorting again by the same column turns the direction round, and the refused sort in between
    // does not disturb that.
    EXPECT_TRUE(list.Sort(SpecListColumn::Name, 0, SourceName)->descending);
    EXPECT_THAT(Records(list), ElementsAre(1, 3, 4, 2));
    list.Sort(SpecListColumn::Source, 0, SourceName);
    // A change of column keeps the descending direction. Rows of one library stay in the order the
    // name sort left: 4, 2 and then 1, 3.
    EXPECT_THAT(Records(list), ElementsAre(4, 2, 1, 3));
    list.Sort(SpecListColumn::Number, 0, SourceName);
    EXPECT_THAT(Records(list), ElementsAre(4, 3, 2, 1));
}

TEST(SpecList, FollowsTheRemovalOfALibrary) {
    CSpecList list;
    for (const int library : {2, 1, -1, 1, 0}) {
        list.AddToBack(Spectrum(10 + list.GetCount(), library));
    }
    // The result holds positions from before the removal. Higher library indexes drop by one, so
    // record 10 moves from library 2 to 1 and is found only under the new index.
    EXPECT_THAT(list.OnLibraryRemoved(1), ElementsAre(1, 3));
    EXPECT_EQ(list.GetAt(0).structureLocator.libraryIndex, 1);
    EXPECT_EQ(list.Find({10, 0, 1}), 0);
    EXPECT_EQ(list.Find({14, 0, 0}), 2);
    EXPECT_EQ(list.Find({10, 0, 2}), std::nullopt);
}

TEST(SpecList, FindAgreesWithAScanAfterAnyChange) {
    CSpecList list;
    // A fixed seed makes a failure repeatable, and only 30 record numbers are drawn, so duplicates
    // and hits are frequent.
    std::mt19937 random(1);
    const auto below = [&random](int limit) { return static_cast<int>(random() % limit); };
    for (int step = 0; step < 2000; ++step) {
        const int record = below(30);
        switch (below(6)) {
            case 0: list.AddToFront(Spectrum(record)); break;
            case 1: list.AddToBack(Spectrum(record)); break;
            case 2: list.InsertAt(below(list.GetCount() + 1), Spectrum(record), step); break;
            case 3: list.Sort(SpecListColumn::Number, -1, SourceName); break;
            case 4:
                list.RemoveIf([&](const SpecListEntry& entry) { return entry.locator.recordNumber == record; });
                break;
            default:
                // An empty list must be skipped here, since a limit of zero would make the
                // remainder undefined.
                if (list.GetCount() > 0) {
                    list.RemoveAt(below(list.GetCount()));
                }
        }
        const std::vector<int> records = Records(list);
        const int sought = below(30);
        // A miss is mapped to the row count, which is also what the scan gives when it reaches the
        // end.
        ASSERT_EQ(list.Find({sought}).value_or(list.GetCount()), std::ranges::find(records, sought) - records.begin());
    }
}

TEST(SpecList, ColumnsStandInAFixedOrder) {
    const std::vector codes{16, 1};
    EXPECT_EQ(SortModeForColumn(0, codes), SpecListColumn::Number);
    EXPECT_EQ(SortModeForColumn(1, codes), SpecListColumn::NominalMass);
    EXPECT_EQ(SortModeForColumn(2, codes), SpecListColumn::Name);
    // Two codes make three columns, 0 to 2; an index past them gives the value that sorting
    // refuses.
    EXPECT_EQ(SortModeForColumn(3, codes), SpecListColumn::None);
}

}  // namespace
}  // namespace zarnms
