#pragma once

#include <span>

#include "common/options/program_mode.h"
#include "shell/commands/command_id.h"

namespace zarnms {

/// Everything that a menu, a tool bar or a shortcut can ask for.
enum class Command : int {
    // File
    Open,
    ExportSpectra,
    Print,
    PrintPreview,
    PrintReport,
    PrintAutoReport,
    SaveConfiguration,
    RestoreConfiguration,
    SelectSpectrumType,
    SwitchToCaller,
    Exit,

    // Edit
    Cut,
    Copy,
    Paste,
    Erase,
    ClearAll,
    SelectAll,
    Find,
    CopySpectrum,
    CopyRows,
    ExportRows,
    CopyPlotColor,
    CopyPlotBlackAndWhite,
    CopyStructure,
    InsertClipboardStructure,
    AttachClipboardStructure,
    InsertClipboardSpectra,

    // Send To
    SendToSpecList,
    SendToCompare,
    SendToTop,
    SendToInterpreter,
    SendToSorbix,
    FindName,
    DefaultStructureEditor,
    CustomStructureEditor1,
    CustomStructureEditor2,
    CustomStructureEditor3,

    // Search
    LibrarySearch,
    StructureSearch,
    SearchSelected,
    SearchSelectedStructures,
    SearchByF10,
    SearchName,
    SearchFormula,
    SearchId,
    SearchNominalMass,
    SearchAnyPeaks,
    SearchCas,
    SearchSequential,
    SearchRegistryNumber,
    SearchExactMass,
    SearchPrecursor,
    RunOtherSearch,
    ClearHistory,

    // View
    Replicates,
    CloseAllReplicates,
    BestMatchingOnly,
    HitListFilter,
    ViewSearchOptions,
    ComparePane,
    DerivativePrecursor,
    NeutralLossDisplay,
    ShowStructure,
    ShowDatabases,
    ZoomOut,
    ChangeSplitterOrientation,
    Properties,

    // Tools
    StartInterpreter,
    StartDravo,
    EstimateMw,
    EstimateMwFromHits,
    EstimateChlorineBromine,
    SubstructureIdentification,
    StructureSearchInfo,
    UpdateLibraryList,
    RebuildStructureDatabases,
    ReindexExactMass,
    ReindexRetentionIndex,
    ReindexAccurateMz,
    ReindexHybridSearch,
    ReindexInchiKey,
    ReindexDerivatives,

    // Librarian
    NewSpectrum,
    EditSpectrum,
    AddToLibrary,
    MoveToLibrary,
    DeleteFromLibrary,
    CreateLibrary,
    DeleteLibrary,
    ExportFromLibraries,
    ReplaceSpectrum,
    LinkCompoundId,
    LogBestReplicate,
    LogComment,

    // Options
    SearchOptions,
    MatchRings,
    ReplicateOptions,
    MzRange,
    SetAnchors,
    CompareMode,
    ImportOptions,
    CommentFieldDisplay,
    DizuOptions,
    WebSearchOptions,
    SosOptions,

    // Chromatogram
    AnalyzeEi,
    AnalyzeEiHiRes,
    AnalyzeTandem,
    AnalyzePeptide,
    ReopenEiResults,
    ReopenTandemResults,
    ReopenPeptideResults,
    DeleteEiResults,
    DeleteTandemResults,
    RunOptions,
    ShowSelected,
    ShowAll,
    UndoZoom,
    RedoZoom,

    // Window and Help
    DefaultLayout,
    ChangeLayout,
    HelpTopics,
    ContextHelp,
    TipsEi,
    TipsTandem,
    Website,
    DownloadLibraries,
    About,
};

/// The program modes in which a command is offered. `Ei` leaves out Tandem mode, `Tandem` leaves out EI mode, and
/// `Known` leaves out only the modes of a hand-edited profile, which otherwise get the commands of Any mode, Select
/// Spectrum Type among them.
enum class Modes { All, Known, Ei, Tandem };

/// How a command presents itself. What it does is bound by those who handle it.
struct CommandInfo {
    Command command;
    const char* text;
    /// For the status bar and tool tips.
    const char* prompt;
    const char* icon = nullptr;
    const char* shortcut = nullptr;
    Modes modes = Modes::All;

    bool IsOfferedIn(ProgramMode mode) const;
};

std::span<const CommandInfo> AllCommands();

}  // namespace zarnms
