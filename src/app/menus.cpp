/*
 * Lays out the main window's menu bar and tool bar as data: trees of commands, separators and
 * submenus. A function builds each longer menu, and `MainMenu` joins them with the short Window
 * and Help menus written in place. `CMainFrame` makes a bar menu from each top-level entry and
 * refills it from its tree whenever it is about to open, while the tool bar is populated once, in
 * the frame's constructor.
 */
#include "app/menus.h"

#include "shell/commands/command.h"
#include "shell/views/spectrum_commands.h"

namespace zarnms {
namespace {

using namespace cmd;

// clang-format off
Menu FileMenu() {
    // `open` and `exit` are commands found through `using namespace cmd`, not the C functions of
    // those names.
    return {
        open, exportSpectra, exportRows,
        Separator(),
        analyzeEi, analyzeEiHiRes, analyzeTandem, analyzePeptide,
        Separator(),
        reopenEiResults, reopenTandemResults, reopenPeptideResults, deleteEiResults, deleteTandemResults,
        Separator(),
        print, printPreview, printReport, printAutoReport,
        Separator(),
        saveConfiguration, restoreConfiguration,
        Separator(),
        selectSpectrumType, switchToCaller,
        Separator(),
        exit,
    };
}

Menu EditMenu() {
    // `CMainFrame::FillMenu` inserts the custom structure editors after `defaultStructureEditor`,
    // so without that item they lose their place.
    return {
        cut, copy, paste, erase,
        Separator(),
        selectAll, clearAll, find,
        Separator(),
        copySpectrum, copyRows, CopyPlotMenu(), copyStructure,
        Separator(),
        insertClipboardSpectra, insertClipboardStructure, attachClipboardStructure,
        Separator(),
        Submenu("Se&nd To", {sendToSpecList, sendToCompare, sendToTop, Renamed(findName, "Name View"),
                             Separator(),
                             sendToInterpreter, sendToSorbix, defaultStructureEditor}),
    };
}

Menu SearchMenu() {
    // `OffersAny` also looks into submenus: with `searchSelected` alone on offer, Search stays in
    // the bar.
    return {
        librarySearch, structureSearch,
        Submenu("Selecte&d Spectra", {searchSelected, searchSelectedStructures, searchByF10}),
        Separator(),
        searchName, searchFormula, searchId, searchNominalMass, searchAnyPeaks, searchCas, searchSequential,
        searchRegistryNumber, searchExactMass, searchPrecursor,
        Separator(),
        runOtherSearch, clearHistory,
    };
}

Menu ViewMenu() {
    return {
        replicates, closeAllReplicates, bestMatchingOnly, hitListFilter, viewSearchOptions, runOptions,
        Separator(),
        showSelected, showAll,
        Separator(),
        comparePane, showStructure, derivativePrecursor, neutralLossDisplay, showDatabases,
        Separator(),
        zoomOut, undoZoom, redoZoom,
        Separator(),
        properties,
    };
}

Menu LibrarianMenu() {
    // With none of these commands on offer, `CMainFrame::UpdateTitleAndMenus` hides the whole
    // menu.
    return {
        newSpectrum, editSpectrum,
        Separator(),
        addToLibrary, moveToLibrary, deleteFromLibrary,
        Separator(),
        createLibrary, deleteLibrary, exportFromLibraries,
    };
}

Menu ToolsMenu() {
    return {
        estimateMw, estimateMwFromHits, estimateChlorineBromine, substructureIdentification, structureSearchInfo,
        Separator(),
        startInterpreter, startDravo,
        Separator(),
        updateLibraryList, rebuildStructureDatabases,
        Separator(),
        reindexExactMass, reindexRetentionIndex, reindexAccurateMz, reindexHybridSearch, reindexInchiKey,
        reindexDerivatives,
        Separator(),
        Submenu("Ev&aluation", {replaceSpectrum, linkCompoundId, logBestReplicate, logComment}),
    };
}

Menu OptionsMenu() {
    return {
        searchOptions, Submenu("&Replicates", {replicateOptions}),
        Separator(),
        mzRange, setAnchors, compareMode,
        Separator(),
        importOptions, commentFieldDisplay, webSearchOptions,
        Separator(),
        Submenu("&More", {matchRings, setSearchConstraints, dizuOptions, sosOptions}),
    };
}
// clang-format on

}  // namespace

// `CMainFrame` knows the Window menu by its first item, `defaultLayout`: it appends the list of
// open windows there and never hides that menu. Another item put first would lose both. No menu
// may be empty, as its first item is read unchecked.
const Menu& MainMenu() {
    // Static because `CMainFrame` keeps pointers to the item lists and reads them at each opening;
    // a temporary would leave them dangling.
    static const Menu menu{
        Submenu("&File", FileMenu()),
        Submenu("&Edit", EditMenu()),
        Submenu("&Search", SearchMenu()),
        Submenu("&View", ViewMenu()),
        Submenu("&Librarian", LibrarianMenu()),
        Submenu("&Tools", ToolsMenu()),
        Submenu("&Options", OptionsMenu()),
        Submenu("&Window", {defaultLayout, changeLayout, changeSplitterOrientation}),
        Submenu("&Help", {helpTopics, contextHelp, tipsEi, tipsTandem, Separator(), website, downloadLibraries,
                          Separator(), about}),
    };
    return menu;
}

const Menu& MainToolBar() {
    // These commands also stand in the menus, so a tool and its menu item share one command.
    static const Menu tools{
        cut,        copy,        paste,         Separator(),  printReport, Separator(), startInterpreter,
        startDravo, Separator(), defaultLayout, changeLayout, mzRange,     Separator(), switchToCaller,
        about};
    return tools;
}

}  // namespace zarnms
