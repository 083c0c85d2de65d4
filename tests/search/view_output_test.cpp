/*
 * Checks what a library search window hands to the printer, to exported files and to the
 * clipboard. The fixture imports one unknown, puts it at the front of the spectrum list and runs
 * the library search, so each test starts from a window with hits. Print jobs and plot copies are
 * taken from the panes directly, while exported and copied rows go through the workbench's
 * commands. The titles expected above the hits are read from the frame itself.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringDecoder>
#include <gmock/gmock.h>

#include "base/files.h"
#include "display/grid/struct_list_view.h"
#include "search/hits/hit_list_pane.h"
#include "search/hits/hit_views.h"
#include "search/library/library_search_document.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/commands/search_command_ids.h"
#include "shell/printing/print_job.h"
#include "shell/views/drawn_view.h"
#include "support/qt/started_engine.h"
#include "support/temp_folder.h"
#include "support/widgets/printed_pages.h"
#include "support/widgets/test_workbench.h"
#include "support/widgets/user.h"

namespace zarnms {
namespace {

using test::PrintedPages;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

/// What the panes of a window give to the printer and the clipboard.
struct ViewOutput : testing::Test, test::StartedEngine {
    ViewOutput() {
        const CSpectrum unknown = Import(test::unknownToluene);
        bench.SpecList().AddToFront({&unknown, 1});
        bench.Trigger(cmd::librarySearch);
    }

    // The order of these two members matters: frame is initialised through bench. Both exist
    // before the constructor's body runs, so the search is triggered with its window already open.
    test::TestWorkbench bench{engine};
    CSeekerUU_Frame& frame = bench.Open<CSeekerUU_Doc>().Frame();
};

// Each page names the unknown and the search, as the window's title does, above the hits.
TEST_F(ViewOutput, HitsPrintAsATableAndAsAGridUnderTheirSearch) {
    const std::string search = frame.windowTitle().toStdString();
    // A matcher of one element also fails when a second page is printed. The table and the grid
    // are held to the same text.
    const auto onePage = ElementsAre(AllOf(testing::StartsWith("Unknown: Unknown solvent\n" + search + "\n"),
                                           HasSubstr("Toluene"), HasSubstr("Page 1 of 1")));
    EXPECT_THAT(PrintedPages(*frame.HitListPane().Names().MakePrintJob(), "hit_list_table"), onePage);
    EXPECT_THAT(PrintedPages(*frame.HitListPane().findChild<CStructListView*>()->MakePrintJob(), "hit_list_grid"),
                onePage);
}

// And so does a file of the chosen hits, in either form, while the clipboard takes the rows alone, for a table.
TEST_F(ViewOutput, ExportedHitsFollowTheirSearch) {
    const test::TempFolder folder;
    const QString search = frame.windowTitle();
    const std::pair<const char*, QStringConverter::Encoding> files[] = {{"hits.txt", QStringConverter::Utf16LE},
                                                                        {"hits.csv", QStringConverter::Utf8}};
    for (const auto& [name, encoding] : files) {
        SCOPED_TRACE(name);
        test::DialogDriver driver;
        // The answer for the file dialog is set up before the command that asks for it is
        // triggered.
        driver.ExpectFile(FromPath(folder / name));
        ASSERT_TRUE(bench.Trigger(cmd::exportRows));
        // With its default flags the decoder drops a leading byte order mark, so the first line
        // compares equal with or without one.
        QStringDecoder decode(encoding);
        const QStringList lines = QString(decode(QByteArray::fromStdString(ReadFile(folder / name)))).split("\r\n");
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines[0], "Unknown: Unknown solvent");
        EXPECT_EQ(lines[1], encoding == QStringConverter::Utf8 ? '"' + search + '"' : search);
        EXPECT_TRUE(lines[2].trimmed().startsWith('#')) << lines[2].toStdString();
        EXPECT_TRUE(lines[3].contains("Toluene")) << lines[3].toStdString();
    }
    bench.Trigger(cmd::copyRows);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().trimmed().startsWith('#'));
}

TEST_F(ViewOutput, EveryPlotPrintsOnOnePageAndCopiesWithoutColourWhenAsked) {
    int plots = 0;
    for (CZarnmsView* view : frame.findChildren<CZarnmsView*>()) {
        // Views that are hidden or empty are passed over, and the count after the loop fails if
        // that leaves more or fewer than four.
        if (!view->isVisible() || !view->HasContent())
            continue;
        SCOPED_TRACE(view->metaObject()->className());
        ++plots;
        EXPECT_THAT(PrintedPages(*view->MakePrintJob()), ElementsAre(HasSubstr("100")));
        for (const ColorMode mode : {ColorMode::Color, ColorMode::BlackAndWhite}) {
            view->CopyToClipboard(mode);
            const QClipboard& clipboard = *QGuiApplication::clipboard();
            // Checked both ways: a colour copy that came out grey fails as surely as a coloured
            // black and white one.
            EXPECT_EQ(clipboard.image().allGray(), mode == ColorMode::BlackAndWhite);
            // The labels have to stay text in the SVG copy; drawn as outlines they would leave no
            // such tag.
            EXPECT_TRUE(clipboard.mimeData()->data("image/svg+xml").contains("</text>"));
        }
    }
    EXPECT_EQ(plots, 4);
}

}  // namespace
}  // namespace zarnms
