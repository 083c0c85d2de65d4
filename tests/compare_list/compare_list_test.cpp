#include "display/compare/model/compare_list.h"

#include <gtest/gtest.h>

#include "support/qt/printers.h"

namespace zarnms::test {
namespace {

/// Spectra named by the letters of `names`.
std::vector<CSpectrum> Named(const QString& names) {
    std::vector<CSpectrum> spectra;
    for (const QChar letter : names) {
        CSpectrum& spectrum = spectra.emplace_back();
        spectrum.SetNameFormulaMW(QString(letter), std::nullopt, std::nullopt);
    }
    return spectra;
}

/// The names in order, the focused one in brackets, a bar before the top row of the page.
QString Shown(const CompareList& list) {
    QString text;
    for (int row = 0; row < list.Count(); ++row) {
        const QString name = list.Spectra()[row]->name;
        text += (row == list.TopRow() ? "|" : "") + (row == list.FocusedRow() ? '[' + name + ']' : name);
    }
    return text;
}

/// Ten spectra A to J, four on a page, with the focus on `focused` and the page scrolled as far down as allows.
CompareList Scrolled(int top, int focused) {
    CompareList list;
    list.SetSpectraOnPage(4);
    list.Insert(0, Named("ABCDEFGHIJ"));
    list.Focus(top + 3);
    list.Focus(top);
    list.Focus(focused);
    return list;
}

TEST(CompareList, StartsEmptyAndFocusesTheFirstSpectrumThatArrives) {
    CompareList list;
    EXPECT_EQ(list.FocusedRow(), -1);
    EXPECT_EQ(list.Focused(), nullptr);
    EXPECT_FALSE(list.Focus(0));
    list.Insert(5, Named("AB"));
    EXPECT_EQ(Shown(list), "|[A]B");
}

TEST(CompareList, InsertionKeepsTheFocusedSpectrumAndMovesAPageThatBeganAtOrAfterIt) {
    const struct {
        int position;
        QString shown;
    } cases[] = {
        {0, "|[x]yABCDEFGHIJ"},   // at the head the first new one is focused, at the top
        {2, "ABxyCD|E[F]GHIJ"},   // before the page, which moves down with its spectra
        {4, "ABCDxy|E[F]GHIJ"},   // at the top row: the same
        {5, "ABCD|Exy[F]GHIJ"},   // on the page before the focus: the focus moves with its spectrum, the page stays
        {6, "ABCD|E[F]xyGHIJ"},   // after the focus
        {-1, "ABCD|E[F]GHIJxy"},  // outside the list: appended
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        CompareList list = Scrolled(4, 5);
        ASSERT_EQ(Shown(list), "ABCD|E[F]GHIJ");
        list.Insert(c.position, Named("xy"));
        EXPECT_EQ(Shown(list), c.shown);
    }
}

TEST(CompareList, RemovalLeavesTheFocusOnItsSpectrumOrOnTheTopOfThePage) {
    const struct {
        int first, count;
        QString shown;
    } cases[] = {
        {0, 2, "CDEF|[G]HIJ"},   // above the page: the focused spectrum stays focused and on the page
        {9, 1, "ABCD|EF[G]HI"},  // below the page
        {6, 1, "ABCD|[E]FHIJ"},  // the focused one: the top row of the page takes the focus
        {4, 3, "ABC|[D]HIJ"},    // the page can no longer begin at its row, and begins as far down as it can
        {5, 5, "A|[B]CDE"},      // the same
        {0, 10, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        CompareList list = Scrolled(4, 6);
        ASSERT_EQ(Shown(list), "ABCD|EF[G]HIJ");
        EXPECT_EQ(list.Remove(c.first, c.count), c.count);
        EXPECT_EQ(Shown(list), c.shown);
    }
}

TEST(CompareList, MovedSpectrumEndsAtItsTargetWithTheFocus) {
    CompareList list = Scrolled(0, 1);
    list.Move(1, 3);
    EXPECT_EQ(Shown(list), "|ACD[B]EFGHIJ");
    list.Move(3, 9);
    EXPECT_EQ(Shown(list), "ACDEFG|HIJ[B]");
    list.Move(9, 0);
    EXPECT_EQ(Shown(list), "|[B]ACDEFGHIJ");
}

TEST(CompareList, FocusAndPagesKeepTheFocusedRowOnThePage) {
    CompareList list = Scrolled(0, 0);
    EXPECT_TRUE(list.TurnPage(1));
    EXPECT_EQ(Shown(list), "|ABC[D]EFGHIJ");
    EXPECT_TRUE(list.TurnPage(1));
    EXPECT_EQ(Shown(list), "ABCD|EFG[H]IJ");
    EXPECT_TRUE(list.TurnPage(1));
    EXPECT_EQ(Shown(list), "ABCDEF|GHI[J]");
    EXPECT_FALSE(list.TurnPage(1));
    EXPECT_TRUE(list.TurnPage(-1));
    EXPECT_EQ(Shown(list), "ABCDEF|[G]HIJ");
    EXPECT_TRUE(list.Focus(-3));
    EXPECT_EQ(Shown(list), "|[A]BCDEFGHIJ");
    EXPECT_FALSE(list.Focus(0));
}

TEST(CompareList, APageOfNoRowsStillHasAFocusedSpectrum) {
    CompareList list = Scrolled(0, 2);
    list.SetSpectraOnPage(0);
    EXPECT_EQ(list.RowsOnPage(), 0);
    EXPECT_EQ(list.FocusedRow(), 2);
    list.SetSpectraOnPage(4);
    EXPECT_EQ(list.RowsOnPage(), 4);
    list.Remove(0, 8);
    EXPECT_EQ(list.RowsOnPage(), 2);
}

}  // namespace
}  // namespace zarnms::test
