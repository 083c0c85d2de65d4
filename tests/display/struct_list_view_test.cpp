/*
 * Drives a scrolling grid of cells through simulated clicks, keys, wheel turns, scroll bar actions
 * and printing, over a model of ten rows. The fixture ties grid, model and a shared selection
 * together; a test acts on the grid or the model and then reads the selected rows, the top item or
 * the items drawn. Items run along the lines, three to a line, so moving one line changes an item
 * number by three. The last test stands apart and checks how a caption is broken into lines.
 */
#include "display/grid/struct_list_view.h"

#include <QApplication>
#include <QImage>
#include <QPrinter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <numeric>

#include "common/view/list_view_props.h"
#include "shell/printing/print_job.h"
#include "shell/views/selected_rows.h"
#include "support/qt/started_engine.h"
#include "support/widgets/test_workbench.h"

namespace zarnms {
namespace {

using Rows = std::vector<int>;

// Throwing here fails a test as soon as something asks this document for a frame, instead of
// handing out an invalid reference.
struct FramelessDocument final : CZarnmsDocument {
    explicit FramelessDocument(SharedState& workbench) : CZarnmsDocument(workbench, WindowId::Names) {}
    CZarnWorkSheet& Frame() override { throw std::logic_error("no frame"); }
};

/// Two lines of three cells, which notes the items that it draws.
struct Grid final : CStructListView {
    explicit Grid(CZarnmsDocument& document) : CStructListView(document) {
        SetLook(CHitsViewProp(), 0);
        // The tests count on this size giving three whole cells across and two whole lines down;
        // another size changes nearly every expected item.
        resize(logicalDpiX() * 7 / 2, (logicalDpiX() + 2 * fontMetrics().height()) * 5 / 2);
        show();
    }
    void DrawCell(QPainter&, int item, const QRect&, ColorMode) override { drawn.push_back(item); }
    QString GetToolTipText(int) const override { return {}; }

    // Not cleared between paintings, so a comparison for equality also fails if an item was
    // painted earlier or twice.
    Rows drawn;
};

// Members are destroyed in reverse order, so the grid goes while its document, selection and model
// still live. Keep the grid last.
struct StructureGrid : testing::Test, test::StartedEngine {
    StructureGrid() { grid.ShareRows(selection); }

    // The click lands only on a cell in view, so tests call SetTopItem before they click items 9
    // and 10.
    void Click(int item, Qt::KeyboardModifiers keys = {}) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, keys, grid.GetCellRect(item).center());
    }
    Rows Selected() const { return SelectedRowsOf(selection); }

    test::TestWorkbench bench{engine};
    FramelessDocument document{bench};
    QStandardItemModel model{10, 2};
    QItemSelectionModel selection{&model};
    Grid grid{document};
};

TEST_F(StructureGrid, ClicksSelectAsInAList) {
    Click(4, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), Rows{4}) << "Shift without an anchor is a plain click";
    Click(1, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (Rows{1, 2, 3, 4}));
    // The anchor is still 4, so the range turns round it and drops 1 to 3.
    Click(5, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (Rows{4, 5}));
    Click(0, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (Rows{0, 4, 5}));
    EXPECT_EQ(grid.CurrentItem(), 5);
    Click(4);
    EXPECT_EQ(Selected(), Rows{4});

    grid.SetTopItem(5);
    Click(10);
    EXPECT_EQ(Selected(), Rows{4}) << "a cell without an item";
}

TEST_F(StructureGrid, KeysMoveTheCurrentItemAndKeepItInView) {
    Click(0);
    // The steps build on one another: Down adds a line, 1 to 4; PageDown would add two, to 10, and
    // stops at 9; Up then gives 6 and PageUp 0.
    const std::pair<Qt::Key, int> steps[] = {{Qt::Key_Left, 0},     {Qt::Key_Right, 1}, {Qt::Key_Down, 4},
                                             {Qt::Key_PageDown, 9}, {Qt::Key_Up, 6},    {Qt::Key_PageUp, 0},
                                             {Qt::Key_End, 9},      {Qt::Key_Home, 0}};
    for (const auto& [key, item] : steps) {
        QTest::keyClick(&grid, key);
        EXPECT_EQ(Selected(), Rows{item});
        EXPECT_FALSE(grid.GetCellRect(item).isEmpty());
    }
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(Selected(), Rows{});
}

TEST_F(StructureGrid, ScrollsByLinesAndDrawsOnlyWhatItShows) {
    // Ten items make four lines, the last holding only item 9. With two lines in view the furthest
    // top is 6, so the third step changes nothing.
    for (const int top : {3, 6, 6}) {
        grid.verticalScrollBar()->triggerAction(QScrollBar::SliderSingleStepAdd);
        EXPECT_EQ(grid.TopItem(), top);
    }
    grid.grab();
    EXPECT_EQ(grid.drawn, (Rows{6, 7, 8, 9}));

    // The thumb may leave the first cell at any item; a page up then moves by whole lines, as far as there are.
    for (const auto& [thumb, top] : {std::pair{5, 2}, {4, 1}, {1, 1}}) {
        grid.SetTopItem(thumb);
        grid.verticalScrollBar()->triggerAction(QScrollBar::SliderPageStepSub);
        EXPECT_EQ(grid.TopItem(), top) << "from " << thumb;
    }

    model.removeRows(0, 5);
    EXPECT_EQ(grid.TopItem(), 0);
    EXPECT_FALSE(grid.verticalScrollBar()->isEnabled());
}

TEST_F(StructureGrid, KeepsItsCurrentItemAndLastLineThroughRemovalsAndResizes) {
    grid.SetTopItem(6);
    Click(9);
    model.removeRows(9, 1);
    EXPECT_EQ(grid.CurrentItem(), 8) << "the new last item";
    // Both removed rows lie before the current item, so 8 becomes 6.
    model.removeRows(3, 2);
    EXPECT_EQ(grid.CurrentItem(), 6) << "the item stays current where it moved";

    model.setRowCount(10);
    // From 7 the second line would begin at cell 10, past the last item, so the top falls back to
    // 6.
    grid.SetTopItem(7);
    EXPECT_EQ(grid.TopItem(), 6) << "the last line still holds an item";
    grid.resize(grid.width(), grid.height() * 3);
    EXPECT_EQ(grid.TopItem(), 0) << "everything fits";
}

TEST_F(StructureGrid, TheWheelScrollsALineForEachNotch) {
    // sendEvent returns after the event is handled, so the top item can be read at once. A
    // negative delta scrolls down.
    const auto turn = [this](int delta) {
        const QPointF middle = QRectF(grid.viewport()->rect()).center();
        QWheelEvent event(middle, grid.viewport()->mapToGlobal(middle), {}, {0, delta}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &event);
        return grid.TopItem();
    };
    const int notch = QWheelEvent::DefaultDeltasPerStep;
    EXPECT_EQ(turn(-notch), 3);
    EXPECT_EQ(turn(-notch / 2), 3) << "half a notch from a touch pad waits for the other half";
    EXPECT_EQ(turn(-notch / 2), 6);
    EXPECT_EQ(turn(2 * notch), 0) << "two notches at once are two lines";
}

TEST_F(StructureGrid, PrintsEveryItemOnce) {
    model.setRowCount(150);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(FromPath(folder.Path() / "grid.pdf"));
    ASSERT_TRUE(grid.MakePrintJob()->PrintTo(printer));
    Rows all(150);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(grid.drawn, all);
}

TEST(StructureCaption, ALongNameGoesOnOverASecondLine) {
    QImage cell(200, 200, QImage::Format_RGB32);
    const QFont font = QApplication::font();
    const int width = QFontMetrics(font, &cell).horizontalAdvance("0000000000000");
    const QString name = "12 (A) N-(BENZYLOXYCARBONYL)-L-PROLINE METHYL ESTER";

    const QStringList lines = CaptionLines(name, font, &cell, width);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(name.startsWith(lines[0]));
    ASSERT_TRUE(lines[1].endsWith(QChar(0x2026)));
    // Without its ellipsis the second line must carry on where the first broke off; trimmed()
    // drops the blank at the break.
    EXPECT_TRUE(name.mid(lines[0].size()).trimmed().startsWith(lines[1].chopped(1))) << lines[1].toStdString();

    const auto shown = [&](const QString& text) { return CaptionLines(text, font, &cell, width); };
    EXPECT_EQ(shown("1 (M) Benzene"), QStringList{"1 (M) Benzene"});
    const QStringList withScores = shown(name + "\r\n975 100.0P");
    ASSERT_EQ(withScores.size(), 2) << "a caption of its own two lines keeps them";
    EXPECT_EQ(withScores[1], "975 100.0P");
}

}  // namespace
}  // namespace zarnms
