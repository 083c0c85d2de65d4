/*
 * Prints tables through the print job and searches the text of the resulting pages. The tests hold
 * that wide tables lose no digits, that a long name wraps instead of pushing columns onto further
 * pages, and that the row after a wrapped name still follows it.
 */
#include "shell/printing/table_print_job.h"

#include <gmock/gmock.h>

#include "platform/strings.h"
#include "support/widgets/printed_pages.h"

namespace zarnms {
namespace {

using testing::AllOf;
using testing::HasSubstr;

TEST(TablePrintJob, NoNumberIsCutShortHoweverWideTheTable) {
    constexpr int rowCount = 150;
    // Row 7, column 2 gives "7.0029". The closing 9 is the same everywhere, so a number that loses
    // its last digit is no longer found.
    const auto cell = [](int row, int column) { return fmt::format("{}.{:03}9", row, column); };
    for (const int columnCount : {3, 10, 40}) {
        QStringList titles;
        std::vector<QStringList> rows(rowCount);
        for (int column = 0; column < columnCount; ++column) {
            titles += Sprintf("T%d", column);
            for (int row = 0; row < rowCount; ++row)
                rows[row] += QString::fromStdString(cell(row, column));
        }
        TablePrintJob job(titles, rows);
        const auto pages = test::PrintedPages(job, Sprintf("table-%d", columnCount));

        // Only the table of 40 columns may, and must, take more than three pages.
        EXPECT_EQ(pages.size() > 3, columnCount == 40);
        for (const std::string& page : pages) {
            EXPECT_THAT(page, AllOf(HasSubstr("T0"), HasSubstr(titles.back().toStdString()),
                                    HasSubstr(fmt::format("of {}", pages.size()))));
        }
        const std::string all = fmt::format("{}", fmt::join(pages, ""));
        // The pages were joined, so a cell may stand on whichever page it likes; the first one
        // missing ends the test rather than reporting up to 6000.
        for (int row = 0; row < rowCount; ++row) {
            for (int column = 0; column < columnCount; ++column)
                ASSERT_NE(all.find(cell(row, column)), all.npos) << cell(row, column);
        }
    }
}

// The default columns of an LC-MS/MS run's results: at the smallest type they need a little more than the page
// leaves beside a name of its full share, and the name wraps rather than a column taking pages of its own.
TEST(TablePrintJob, TheNameGivesUpWidthBeforeAColumnTakesPagesOfItsOwn) {
    const QStringList titles{"  #  ",   "Scan",       "RT",        "Score",   "Prob",       "Score (Unfiltered)",
                             "DotProd", "Abund.Rel.", "Prec. m/z", "Max2Med", "Prec. Type", "Dbs",
                             "Lib ID"};
    std::vector<QStringList> rows;
    for (int row = 1; row <= 30; ++row) {
        rows.push_back({QString::number(row), "1087", "7.0981", "103", "99", "103", "83", "0.0491", "132.1022", "19.6",
                        "[M+H]+", "", row == 1 ? "4-(2-Hydroxyethyl)morpholine" : "NoID_144.10"});
    }
    TablePrintJob job(titles, rows);
    const auto pages = test::PrintedPages(job, "table-run");
    ASSERT_THAT(pages, testing::SizeIs(1));
    // The Dbs cells are empty, so in the text the name follows "[M+H]+" directly. Only a middle
    // piece of the long name is sought, as a wrap may part the rest.
    EXPECT_THAT(pages.front(),
                AllOf(HasSubstr("Prec. Type Dbs"), HasSubstr("[M+H]+ NoID_144.10"), HasSubstr("Hydroxyethyl")));
}

TEST(TablePrintJob, ALongNameWraps) {
    // The name has 20 * 13 + 4 = 264 characters; finding "last" shows that its end was printed,
    // and the single matcher demands exactly one page.
    TablePrintJob job({"#", "Name"}, {{"1", QString("2,3-dimethyl-").repeated(20) + "last"}, {"2", "next"}});
    EXPECT_THAT(test::PrintedPages(job), testing::ElementsAre(AllOf(HasSubstr("last"), HasSubstr("2 next"))));
}

}  // namespace
}  // namespace zarnms
