/*
 * Checks the texts and order of the context menus of the chromatogram and the result list, once
 * for each pane and program mode. Each case sets the mode, opens the results document, picks the
 * pane's view and compares its prepared menu with the expected list. The expected lists are
 * written for tandem mode, and those for EI mode are derived from them by taking out the Sorbix
 * item, so a new item needs adding only once.
 */
#include <gmock/gmock.h>

#include "deconv/ui/panes/chromatogram_view.h"
#include "deconv/ui/panes/result_list_view.h"
#include "deconv/ui/results_document.h"
#include "support/qt/started_engine.h"
#include "support/widgets/test_workbench.h"
#include "support/widgets/user.h"

namespace zarnms::test {
namespace {

using testing::ElementsAreArray;

struct MenuCase {
    // "chromatogram" selects that pane; any other text selects the result list.
    const char* pane;
    ProgramMode mode;
    QStringList items;
};

class ResultsMenus : public testing::TestWithParam<MenuCase>, public StartedEngine {};

TEST_P(ResultsMenus, HoldTheirItemsInOrderAndSorbixOnlyForTandemResults) {
    const MenuCase& menu = GetParam();
    TestWorkbench bench{engine};
    // The mode is set before the document opens, so that the document and its menus are made under
    // it.
    bench.Options().mode = menu.mode;
    CDravoDoc& results = bench.Open<CDravoDoc>();
    const bool chromatogram = QString(menu.pane) == "chromatogram";
    // The casts give both branches the common base type, which the conditional operator needs to
    // yield one reference.
    const DocumentView& view = chromatogram ? static_cast<DocumentView&>(results.Frame().Chromatogram())
                                            : static_cast<DocumentView&>(results.Frame().List());
    // The match is exact in order, number and text, down to the ampersands and the space that ends
    // the first item.
    EXPECT_THAT(ItemTexts(view.PreparedContextMenu()), ElementsAreArray(menu.items));
}

const QStringList chromatogramItems{"&Library Search ",  "Library &Search Options",
                                    "Send To/Spec List", "Send To/Compare List",
                                    "Send To/Vantrel",   "Send To/Sorbix",
                                    "Show All",          "Undo Zoom",
                                    "Redo Zoom",         "Print",
                                    "Print Preview",     "&Properties"};
// Unlike the chromatogram, the list can copy, export and show selected hits, and it has no zoom
// steps.
const QStringList listItems{"&Library Search ",
                            "Library &Search Options",
                            "Send To/Spec List",
                            "Send To/Compare List",
                            "Send To/Vantrel",
                            "Send To/Sorbix",
                            "Copy Selected Hits to Clipboard",
                            "Export Selected Hits to Text File",
                            "Show Selected",
                            "Show All",
                            "Print",
                            "Print Preview",
                            "&Properties"};

// Takes its list by value, so the shared tandem list stays whole for the other cases.
QStringList WithoutSorbix(QStringList items) {
    items.removeAll("Send To/Sorbix");
    return items;
}

INSTANTIATE_TEST_SUITE_P(Panes, ResultsMenus,
                         testing::Values(MenuCase{"chromatogram", ProgramMode::Tandem, chromatogramItems},
                                         MenuCase{"chromatogram", ProgramMode::Ei, WithoutSorbix(chromatogramItems)},
                                         MenuCase{"list", ProgramMode::Tandem, listItems},
                                         MenuCase{"list", ProgramMode::Ei, WithoutSorbix(listItems)}));

}  // namespace
}  // namespace zarnms::test
