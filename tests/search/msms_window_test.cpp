/*
 * Checks the window that shows a library's tree.txt as a tree whose leaves stand for spectra.
 * Outline writes a parsed tree as text, so the indentation rules can be tested on strings alone.
 * The window tests write a tree file first and then open the document, whose active spectrum
 * follows the current index of the view. The later tests cover restored selections, damaged
 * records, scrolling after a change of font or layout, and a chain nested far too deep.
 */
#include <QScrollBar>
#include <gtest/gtest.h>

#include "search/msms/msms_document.h"
#include "shell/commands/layout_command_ids.h"
#include "shell/commands/pane_command_ids.h"
#include "support/qt/started_engine.h"
#include "support/widgets/test_workbench.h"

namespace zarnms {
namespace {

// Calls itself for the children of an item and puts them in parentheses, so "A\n\tB\n" comes out
// as "A(B)". A spectrum id other than 0 follows a "#". On the way it checks that parent() leads
// back to the index each item was reached from.
QString Outline(const PrecursorTree& tree, const QModelIndex& parent = {}) {
    QStringList items;
    for (int row = 0; row < tree.rowCount(parent); ++row) {
        const QModelIndex item = tree.index(row, 0, parent);
        EXPECT_EQ(item.parent(), parent);
        const int id = tree.SpectrumId(item);
        items += item.data().toString() + (id != 0 ? QString("#%1").arg(id) : "") +
                 (tree.hasChildren(item) ? "(" + Outline(tree, item) + ")" : "");
    }
    return items.join(' ');
}

// Five levels, A to E, so a line with five tabs added after it becomes a child of E. The outline
// expected below shows that line ends of "\r\n" and the blank after 1B are dropped, and that 1B
// stays a label although it begins with a digit.
const std::string branch = "A\r\n\t1B \r\n\t\tC\r\n\t\t\tD\r\n\t\t\t\tE\r\n";

TEST(PrecursorTree, FollowsTheIndentation) {
    // A line more than one level deeper than the one before ends the reading: in the second case C
    // is two levels too deep, and D is lost with it. In the third, 12 brings its own text, while
    // 13 has none and gets it from the callback.
    const std::pair<std::string, QString> cases[] = {
        {"\tA\nB\n", ""},
        {"A\n\tB\n\t\t\tC\nD\n", "A(B)"},
        {branch + "\t\t\t\t\t12\tlow\n\t\t\t\t\t\t13\n\t\t\tF\nG", "A(1B(C(D(E(low#12(described#13))) F))) G"},
    };
    for (const auto& [text, outline] : cases)
        EXPECT_EQ(Outline(PrecursorTree(text, [](int) { return "described"; })), outline);
}

// The base starts the engine before the bench, a member, is built on it.
struct MsmsWindow : testing::Test, test::StartedEngine {
    test::TestWorkbench bench{engine};
};

TEST_F(MsmsWindow, ShowsTheSelectedLeafAndNothingElseAndComesBackToIt) {
    folder.Write("zarn_msms/tree.txt", branch + "\t\t\t\t\t3\n\t\t\t\t\t999\n");
    CMSMSDoc& document = bench.Open<CMSMSDoc>();
    CMSMSView& view = document.Frame().Tree();
    const auto& tree = static_cast<const PrecursorTree&>(*view.model());
    const CSpectrum& shown = *document.GetActiveSpectrum();
    EXPECT_FALSE(view.currentIndex().isValid());

    const QModelIndex leaf = tree.FindSpectrum(3);
    EXPECT_TRUE(leaf.data().toString().startsWith("MS2"));
    EXPECT_EQ(leaf.data(Qt::ToolTipRole), leaf.data());
    // Neither 999 nor the item E has a spectrum. The leaf is chosen again before each of them, so
    // that there is a spectrum to give up.
    for (const QModelIndex& withoutSpectrum : {tree.FindSpectrum(999), leaf.parent()}) {
        view.setCurrentIndex(leaf);
        EXPECT_EQ(shown->name, "Theophylline");
        view.setCurrentIndex(withoutSpectrum);
        EXPECT_FALSE(bench.Trigger(cmd::sendToCompare));
    }

    view.setCurrentIndex(leaf);
    document.SaveSettings(bench.UserProfile());
    EXPECT_EQ((*bench.Open<CMSMSDoc>().GetActiveSpectrum())->name, "Theophylline");
}

// The panes would otherwise stay empty without a word; a leaf whose spectrum is merely gone says nothing.
TEST_F(MsmsWindow, ALeafWhoseRecordIsDamagedSaysSoWhenChosen) {
    folder.Write("zarn_msms/tree.txt", branch + "\t\t\t\t\t3\n\t\t\t\t\t999\n");
    CMSMSDoc& document = bench.Open<CMSMSDoc>();
    CMSMSView& view = document.Frame().Tree();
    const auto& tree = static_cast<const PrecursorTree&>(*view.model());
    folder.DamageRecord("zarn_msms", 3);
    view.setCurrentIndex(tree.FindSpectrum(3));
    EXPECT_TRUE((*document.GetActiveSpectrum())->IsEmpty());
    view.setCurrentIndex(tree.FindSpectrum(999));
    EXPECT_EQ(messages.texts, QStringList{"Error: spectrum 3 of library zarn_msms is damaged"});
}

// Change Layout had left the leaf below the shorter pane.
TEST_F(MsmsWindow, KeepsTheSelectedLeafInViewWhenItsFontGrowsOrItsPaneShrinks) {
    std::string text;
    // Six rows for each compound make 480 once expanded, far more than a pane holds. The leaves
    // share the id 3, so the test walks down to one by index instead of searching for it.
    for (int compound = 0; compound < 80; ++compound)
        text += "C" + std::to_string(compound) + "\n\tPositive ions\n\t\tIon\n\t\t\tQ-TOF\n\t\t\t\tMS2\n\t\t\t\t\t3\n";
    folder.Write("zarn_msms/tree.txt", text);
    CMSMSFrame& frame = bench.Open<CMSMSDoc>().Frame();
    CMSMSView& view = frame.Tree();
    const QAbstractItemModel& tree = *view.model();
    view.SetPointSize(8);
    for (int compound = 0; compound < tree.rowCount(); ++compound)
        view.expandRecursively(tree.index(compound, 0));
    // Scrolled to from above, the leaf lies at the foot of the pane.
    QModelIndex leaf = tree.index(40, 0);
    while (tree.hasChildren(leaf))
        leaf = tree.index(0, 0, leaf);
    view.setCurrentIndex(leaf);
    ASSERT_TRUE(view.viewport()->rect().contains(view.visualRect(leaf)));
    view.SetPointSize(14);
    EXPECT_TRUE(view.viewport()->rect().contains(view.visualRect(leaf)));

    const int height = view.height();
    bench.Trigger(cmd::changeLayout);
    ASSERT_EQ(frame.GetOrientation(), CSpectrumWindowFrame::Arrangement::ListOnTop);
    ASSERT_LT(view.height(), height);
    EXPECT_TRUE(view.viewport()->rect().contains(view.visualRect(leaf)));

    // A leaf that the user has scrolled away from is not brought back.
    view.scrollToTop();
    // Three changes in all lead back to the lists beside the spectrum.
    bench.Trigger(cmd::changeLayout);
    bench.Trigger(cmd::changeLayout);
    ASSERT_EQ(frame.GetOrientation(), CSpectrumWindowFrame::Arrangement::SideBySide);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    EXPECT_FALSE(view.viewport()->rect().intersects(view.visualRect(leaf)));
}

TEST_F(MsmsWindow, ExpandsADamagedChainOfSingleItemsOnlyAsDeepAsATreeGoes) {
    std::string chain;
    for (int depth = 0; depth < 1000; ++depth)
        chain += std::string(depth, '\t') + "x\n";
    folder.Write("zarn_msms/tree.txt", chain);
    CMSMSView& view = bench.Open<CMSMSDoc>().Frame().Tree();
    const QAbstractItemModel& tree = *view.model();
    view.expand(tree.index(0, 0));
    QModelIndex deepest = tree.index(0, 0);
    // Counts the items on the path, the root included, so the loop ends at 64 although the file
    // goes 1000 deep.
    int levels = 1;
    for (; tree.hasChildren(deepest); ++levels) {
        EXPECT_TRUE(view.isExpanded(deepest)) << levels;
        deepest = tree.index(0, 0, deepest);
    }
    EXPECT_EQ(levels, 64);
}

}  // namespace
}  // namespace zarnms
