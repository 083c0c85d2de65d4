#include "app/menus.h"

#include "shell/commands/command.h"
#include "shell/views/spectrum_commands.h"

namespace zarnms {
namespace {

using enum Command;

// clang-format off
Menu FileMenu() {
    return {
        Open, ExportSpectra, ExportRows,
        Separator(),
        AnalyzeEi, AnalyzeEiHiRes, AnalyzeTandem, AnalyzePeptide,
        Separator(),
        ReopenEiResults, ReopenTandemResults, ReopenPeptideResults, DeleteEiResults, DeleteTandemResults,
        Separator(),
        Print, PrintPreview, PrintReport, PrintAutoReport,
        Separator(),
        SaveConfiguration, RestoreConfiguration,
        Separator(),
        SelectSpectrumType, SwitchToCaller,
        Separator(),
        Exit,
    };
}

Menu EditMenu() {
    return {
        Cut, Copy, Paste, Erase,
        Separator(),
        SelectAll, ClearAll, Find,
        Separator(),
        CopySpectrum, CopyRows, CopyPlotMenu(), CopyStructure,
        Separator(),
        InsertClipboardSpectra, InsertClipboardStructure, AttachClipboardStructure,
        Separator(),
        Submenu("Se&nd To", {SendToSpecList, SendToCompare, SendToTop, Renamed(FindName, "Name View"),
                             Separator(),
                             SendToInterpreter, SendToSorbix, DefaultStructureEditor}),
    };
}

Menu SearchMenu() {
    return {
        LibrarySearch, StructureSearch,
        Submenu("Selecte&d Spectra", {SearchSelected, SearchSelectedStructures, SearchByF10}),
        Separator(),
        SearchName, SearchFormula, SearchId, SearchNominalMass, SearchAnyPeaks, SearchCas, SearchSequential,
        SearchRegistryNumber, SearchExactMass, SearchPrecursor,
        Separator(),
        RunOtherSearch, ClearHistory,
    };
}

Menu ViewMenu() {
    return {
        Replicates, CloseAllReplicates, BestMatchingOnly, HitListFilter, ViewSearchOptions, RunOptions,
        Separator(),
        ShowSelected, ShowAll,
        Separator(),
        ComparePane, ShowStructure, DerivativePrecursor, NeutralLossDisplay, ShowDatabases,
        Separator(),
        ZoomOut, UndoZoom, RedoZoom,
        Separator(),
        Properties,
    };
}

Menu LibrarianMenu() {
    return {
        NewSpectrum, EditSpectrum,
        Separator(),
        AddToLibrary, MoveToLibrary, DeleteFromLibrary,
        Separator(),
        CreateLibrary, DeleteLibrary, ExportFromLibraries,
    };
}

Menu ToolsMenu() {
    return {
        EstimateMw, EstimateMwFromHits, EstimateChlorineBromine, SubstructureIdentification, StructureSearchInfo,
        Separator(),
        StartInterpreter, StartDravo,
        Separator(),
        UpdateLibraryList, RebuildStructureDatabases,
        Separator(),
        ReindexExactMass, ReindexRetentionIndex, ReindexAccurateMz, ReindexHybridSearch, ReindexInchiKey,
        ReindexDerivatives,
        Separator(),
        Submenu("E&valuation", {ReplaceSpectrum, LinkCompoundId, LogBestReplicate, LogComment}),
    };
}

Menu OptionsMenu() {
    return {
        SearchOptions, Submenu("&Replicates", {ReplicateOptions}),
        Separator(),
        MzRange, SetAnchors, CompareMode,
        Separator(),
        ImportOptions, CommentFieldDisplay, WebSearchOptions,
        Separator(),
        Submenu("&More", {MatchRings, DizuOptions, SosOptions}),
    };
}
// clang-format on

}  // namespace

const Menu& MainMenu() {
    static const Menu menu{
        Submenu("&File", FileMenu()),
        Submenu("&Edit", EditMenu()),
        Submenu("&Search", SearchMenu()),
        Submenu("&View", ViewMenu()),
        Submenu("&Librarian", LibrarianMenu()),
        Submenu("&Tools", ToolsMenu()),
        Submenu("&Options", OptionsMenu()),
        Submenu("&Window", {DefaultLayout, ChangeLayout, ChangeSplitterOrientation}),
        Submenu("&Help", {HelpTopics, ContextHelp, TipsEi, TipsTandem, Separator(), Website, DownloadLibraries,
                          Separator(), About}),
    };
    return menu;
}

const Menu& MainToolBar() {
    static const Menu tools{
        Cut,        Copy,        Paste,         Separator(),  PrintReport, Separator(), StartInterpreter,
        StartDravo, Separator(), DefaultLayout, ChangeLayout, MzRange,     Separator(), SwitchToCaller,
        About};
    return tools;
}

}  // namespace zarnms
