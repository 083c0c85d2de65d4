#include <QClipboard>
#include <QHeaderView>
#include <QScrollBar>

#include <cstring>
#include <ranges>

#include "base/files.h"
#include "platform/strings.h"
#include "sample_window.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/views/row_text.h"
#include "support/full_disk.h"
#include "support/temp_folder.h"
#include "support/widgets/user.h"

namespace zarnms {
namespace {

using RowList = test::SampleWindow;
using testing::ElementsAre;

TEST_F(RowList, TheDocumentHearsOfADeletionOnlyWhenTheCurrentRowWent) {
    list.SetRowCount(10);
    list.SelectOnly(7);
    list.DeleteRows(std::vector{0, 2, 9});
    EXPECT_THAT(list.SelectedRows(), ElementsAre(5));
    list.DeleteRows(4, 3);
    list.DeleteRows(0, 4);
    EXPECT_THAT(document.reportedRows, ElementsAre(7, 3, -1));
}

TEST_F(RowList, WidthsAndOrderOutliveAChangeOfColumns) {
    list.SetRowCount(2);
    list.SelectOnly(1);
    list.setColumnWidth(0, 77);
    list.header()->moveSection(0, 1);
    list.SetColumns({2, 3});
    list.SetColumns({1, 3, 16});

    EXPECT_EQ(list.columnWidth(0), 77);
    bench.Trigger(cmd::copyRows);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "T16\tT1\tT3\n1:16\t1:1\t1:3\n");
}

TEST_F(RowList, RowsAreCopiedAndExportedOnlyWhenSomeAreSelected) {
    QGuiApplication::clipboard()->setText("kept");
    for (const int rows : {0, 3}) {
        list.SetRowCount(rows);
        list.clearSelection();
        EXPECT_FALSE(bench.Trigger(cmd::copyRows)) << rows;
        EXPECT_FALSE(bench.Trigger(cmd::exportRows)) << rows;
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    list.SelectOnly(2);
    EXPECT_TRUE(bench.Trigger(cmd::copyRows));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("\n2:1\t"))
        << QGuiApplication::clipboard()->text().toStdString();
}

// A file that cannot be made and one that the disk had no room for are told apart; neither leaves a part behind.
TEST_F(RowList, AnExportThatFailsSaysWhetherTheFileCouldNotBeOpenedOrNotWritten) {
    const test::TempFolder folder;
    list.SetRowCount(3);
    list.SelectOnly(1);
    test::DialogDriver driver;
    driver.ExpectFile(FromPath(folder / "missing" / "rows.txt"));
    EXPECT_TRUE(bench.Trigger(cmd::exportRows));
    {
        const test::FullDisk full(0);
        driver.ExpectFile(FromPath(folder / "rows.txt"));
        EXPECT_TRUE(bench.Trigger(cmd::exportRows));
    }
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_TRUE(messages.texts[0].startsWith("Cannot open file\n")) << messages.texts[0].toStdString();
    EXPECT_TRUE(messages.texts[1].startsWith("The rows were not exported\n")) << messages.texts[1].toStdString();
    EXPECT_TRUE(messages.texts[1].contains(QString::fromStdString(std::strerror(EFBIG))))
        << messages.texts[1].toStdString();
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST_F(RowList, OnlyAColumnThatSortsGetsTheArrow) {
    list.SetRowCount(5);
    list.SelectOnly(1);
    emit list.header()->sectionClicked(1);
    list.header()->setSortIndicator(0, Qt::AscendingOrder);
    emit list.header()->sectionClicked(0);
    EXPECT_EQ(list.header()->sortIndicatorSection(), 1);
    EXPECT_EQ(list.CurrentRow(), 3);
}

// The rows left after a deletion stay in their sorted order, so the arrow stays with them; a list filled afresh is in
// no column's order.
TEST_F(RowList, TheSortArrowOutlivesADeletionButNotANewList) {
    constexpr int nameColumn = 1;
    list.SetRowCount(5);
    list.SelectOnly(1);
    emit list.header()->sectionClicked(nameColumn);
    list.DeleteRows(std::vector{0, 3});
    list.DeleteRows(0, 1);
    EXPECT_TRUE(list.header()->isSortIndicatorShown());
    EXPECT_EQ(list.header()->sortIndicatorSection(), nameColumn);
    EXPECT_EQ(list.header()->sortIndicatorOrder(), Qt::DescendingOrder);

    list.SetRowCount(4);
    EXPECT_FALSE(list.header()->isSortIndicatorShown());
}

TEST_F(RowList, ASortedColumnHasRoomForItsTitleBesideTheArrow) {
    constexpr int massColumn = 2;
    list.SetRowCount(5);
    const int titleOnly = list.header()->sectionSizeHint(massColumn);
    list.setColumnWidth(massColumn, titleOnly);
    emit list.header()->sectionClicked(massColumn);
    EXPECT_GT(list.columnWidth(massColumn), titleOnly);
    EXPECT_GE(list.columnWidth(massColumn), list.header()->sectionSizeHint(massColumn));

    list.setColumnWidth(massColumn, 300);
    emit list.header()->sectionClicked(massColumn);
    EXPECT_EQ(list.columnWidth(massColumn), 300) << "a wider column stays as the user made it";
}

// The arrow points the way the values run down the list: down for a list whose largest value comes first. Some styles
// draw the opposite, which read as an ascending sort to a user whose scores stood highest first.
TEST_F(RowList, TheArrowOfADescendingSortPointsDown) {
    constexpr int nameColumn = 1;
    list.SetRowCount(5);
    list.setColumnWidth(nameColumn, 200);
    document.frame.show();
    const QRect section(list.header()->sectionViewportPosition(nameColumn), 0, list.header()->sectionSize(nameColumn),
                        list.header()->height());
    const QImage unsorted = list.header()->grab(section).toImage();
    emit list.header()->sectionClicked(nameColumn);
    ASSERT_EQ(list.header()->sortIndicatorOrder(), Qt::DescendingOrder);
    const QImage sorted = list.header()->grab(section).toImage();
    ASSERT_EQ(sorted.size(), unsorted.size());

    // The arrow is what the sort added to the right half of the section, past the title.
    std::vector<int> arrowRows(sorted.height());
    for (int y = 0; y < sorted.height(); ++y)
        for (int x = sorted.width() / 2; x < sorted.width(); ++x)
            arrowRows[y] += sorted.pixel(x, y) != unsorted.pixel(x, y) ? 1 : 0;
    const auto drawn = [](int pixels) { return pixels > 0; };
    const auto top = std::ranges::find_if(arrowRows, drawn);
    const auto bottom = std::ranges::find_if(arrowRows | std::views::reverse, drawn);
    ASSERT_NE(top, arrowRows.end()) << "no arrow was drawn";
    EXPECT_GT(*top, *bottom) << "the arrow is widest at its foot, so it points up";
}

// Rows come into sight by scrolling up or down. Scrolled sideways to the column last clicked, as when the pane was
// resized or its window came to the front, the list hid the numbers and sources of its rows.
TEST_F(RowList, ARowIsBroughtIntoSightWithoutScrollingSideways) {
    list.SetRowCount(200);
    document.frame.show();
    for (int column = 0; column < 3; ++column)
        list.setColumnWidth(column, list.width());
    QCoreApplication::processEvents();
    ASSERT_GT(list.horizontalScrollBar()->maximum(), 0);

    const QModelIndex farCell = list.model()->index(150, 2);
    list.selectionModel()->setCurrentIndex(farCell, QItemSelectionModel::ClearAndSelect);
    list.scrollTo(list.currentIndex());
    EXPECT_EQ(list.horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(list.viewport()->rect().contains(QPoint(1, list.visualRect(farCell).center().y())));

    list.horizontalScrollBar()->setValue(120);
    list.SelectOnly(3);
    EXPECT_EQ(list.horizontalScrollBar()->value(), 120) << "the user's own scrolling stays";
}

// Before the names: a column of 100. The names want 200 and give way down to 100; after them, two columns of 80.
TEST(NamesInRoom, TheNamesGiveWayToTheColumnNextToThemAloneAndTakeWhatIsLeftOver) {
    const int widths[] = {100, 200, 80, 80};
    const struct {
        int room;
        int names;
    } cases[] = {
        {460, 200},  // everything fits
        {600, 200},  // the last column takes what is over
        {450, 270},  // the second column after them does not fit unless the names give way to it: they do not
        {380, 200}, {330, 150},  // the names give way to the column next to them
        {280, 100}, {250, 150},  // a column that does not fit even so starts at the edge
        {90, 200},               // the columns before the names fill the list
    };
    for (const auto& [room, names] : cases)
        EXPECT_EQ(NameWidthInRoom(widths, 1, room, 100), names) << room;
}

TEST(RowRuns, SelectedRowsAreRestoredAsRunsOfConsecutiveRows) {
    using Runs = std::vector<std::pair<int, int>>;
    const struct {
        std::vector<int> rows;
        Runs runs;
    } cases[] = {
        {{}, {}},
        {{4}, {{4, 4}}},
        {{0, 1, 2, 3}, {{0, 3}}},
        {{1, 2, 3, 7, 8, 10}, {{1, 3}, {7, 8}, {10, 10}}},
        {{0, 2, 4}, {{0, 0}, {2, 2}, {4, 4}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConsecutiveRuns(c.rows), c.runs) << testing::PrintToString(c.rows);
}

TEST(RowText, CsvSurvivesCommasQuotesAndLineBreaks) {
    EXPECT_EQ(EncodeRows({{"1,2-diol", "5\" disk", "a\nb", "α"}}, RowFormat::Csv),
              "\xEF\xBB\xBF\"1,2-diol\",\"5\"\" disk\",\"a\nb\",α\r\n");
    EXPECT_EQ(EncodeRows({{"a", "b"}}, RowFormat::Tabs), std::string("\xFF\xFE"
                                                                     "a\0\t\0b\0\r\0\n\0",
                                                                     12));
    // Text with tabs has no quotes: a TAB or a line break in a cell, as an older library's name may hold, would split
    // it.
    EXPECT_EQ(FormatRows({{"a\tb", "c\r\nd"}, {"e"}}, RowFormat::Tabs), "a b\tc  d\ne\n");
}

}  // namespace
}  // namespace zarnms
