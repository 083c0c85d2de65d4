#include "shell/windows/work_sheet.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEnterEvent>
#include <QStatusTipEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "common/engine_client/search_engine.h"
#include "common/view/window_placement.h"
#include "shell/windows/document.h"
#include "support/qt/recorders.h"
#include "support/widgets/test_workbench.h"

namespace zarnms::test {
namespace {

/// A frame with a list on its tool bar, which notes the last hint that reached it for the status bar.
class ListFrame final : public CZarnWorkSheet {
public:
    explicit ListFrame(CZarnmsDocument& document)
        : CZarnWorkSheet(document, "Sample", {}), list(AddComboBox("Earlier searches", 20)) {
        list.addItems({"1. first", "2. second"});
        auto* pane = new QWidget;
        SetPanes(pane, pane);
    }

    QComboBox& list;
    QString hint;

private:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::StatusTip)
            hint = static_cast<QStatusTipEvent*>(event)->tip();
        return CZarnWorkSheet::event(event);
    }
};

/// A document of a window whose frame is the test's.
template <typename FrameType, WindowId window>
class FrameDocument final : public CZarnmsDocument {
public:
    explicit FrameDocument(SharedState& workbench) : CZarnmsDocument(workbench, window) {}
    CZarnWorkSheet& Frame() override { return frame; }
    FrameType frame{*this};
};

TEST(ToolBarList, ItsHintLeavesTheStatusBarWithTheChoice) {
    MessageRecorder messages;
    CSearchEngine engine;
    TestWorkbench bench{engine};
    ListFrame& frame = bench.Open<FrameDocument<ListFrame, WindowId::Librarian>>().frame;
    QComboBox& list = frame.list;

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), list.mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(&list, &enter);
    ASSERT_EQ(frame.hint, "Earlier searches");

    // The mouse goes down into the choices and picks one; the box is not left in the way that would take the hint.
    list.showPopup();
    QTest::keyClick(list.view(), Qt::Key_Down);
    QTest::keyClick(list.view(), Qt::Key_Return);
    EXPECT_EQ(list.currentIndex(), 1);
    EXPECT_EQ(frame.hint, "");
}

/// A frame that takes over the show of its window for a view of its own, as the MS/MS window does for its tree.
class ShowingFrame final : public CZarnWorkSheet {
public:
    explicit ShowingFrame(CZarnmsDocument& document) : CZarnWorkSheet(document, "Sample", {}) {
        auto* pane = new QWidget;
        SetPanes(pane, pane);
    }

    int shows = 0;

private:
    void showEvent(QShowEvent*) override { ++shows; }
};

// A window that the user came to keeps its place, and with it its panes, for the next start, also where its frame
// handles the show itself: the MS/MS window's splitters came back at their defaults after every start.
TEST(WorkSheetPlacement, IsKeptOnceTheWindowWasShown) {
    const MessageRecorder messages;
    CSearchEngine engine;
    TestWorkbench bench{engine};
    ShowingFrame& frame = bench.Open<FrameDocument<ShowingFrame, WindowId::Msms>>().frame;
    frame.show();
    ASSERT_GE(frame.shows, 1);
    WindowPlacement placement;
    frame.StorePlacement(placement);
    EXPECT_TRUE(placement.valid);
    EXPECT_EQ(placement.normalRect, frame.geometry());
}

}  // namespace
}  // namespace zarnms::test
