#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gmock/gmock.h>

#include "display/grid/struct_list_view.h"
#include "search/hits/hit_list_pane.h"
#include "search/hits/hit_views.h"
#include "search/library/library_search_document.h"
#include "shell/commands/search_command_ids.h"
#include "shell/printing/print_job.h"
#include "shell/views/drawn_view.h"
#include "support/qt/started_engine.h"
#include "support/widgets/printed_pages.h"
#include "support/widgets/test_workbench.h"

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

    test::TestWorkbench bench{engine};
    CSeekerUU_Frame& frame = bench.Open<CSeekerUU_Doc>().Frame();
};

TEST_F(ViewOutput, HitsPrintAsATableAndAsAGrid) {
    const auto onePage = ElementsAre(AllOf(HasSubstr("Toluene"), HasSubstr("Page 1 of 1")));
    EXPECT_THAT(PrintedPages(*frame.HitListPane().Names().MakePrintJob()), onePage);
    EXPECT_THAT(PrintedPages(*frame.HitListPane().findChild<CStructListView*>()->MakePrintJob()), onePage);
}

TEST_F(ViewOutput, EveryPlotPrintsOnOnePageAndCopiesWithoutColourWhenAsked) {
    int plots = 0;
    for (CZarnmsView* view : frame.findChildren<CZarnmsView*>()) {
        if (!view->isVisible() || !view->HasContent())
            continue;
        SCOPED_TRACE(view->metaObject()->className());
        ++plots;
        EXPECT_THAT(PrintedPages(*view->MakePrintJob()), ElementsAre(HasSubstr("100")));
        for (const ColorMode mode : {ColorMode::Color, ColorMode::BlackAndWhite}) {
            view->CopyToClipboard(mode);
            const QClipboard& clipboard = *QGuiApplication::clipboard();
            EXPECT_EQ(clipboard.image().allGray(), mode == ColorMode::BlackAndWhite);
            EXPECT_TRUE(clipboard.mimeData()->data("image/svg+xml").contains("</text>"));
        }
    }
    EXPECT_EQ(plots, 4);
}

}  // namespace
}  // namespace zarnms
