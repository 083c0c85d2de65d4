#pragma once

#include <cstdint>

namespace zarnms {

/// The operations of `EngineCall`.
enum class EngineOp : std::int32_t {
    FinishOpenLibraries = -1,
    FindById = 1,
    SequentialStep = 2,
    FindByCasInLibraries = 3,
    NamesFrom = 5,
    NamesBefore = 6,
    SearchByFormula = 8,
    SearchByNominalMass = 9,
    ReadSpectrum = 10,
    RunPeakSearch = 14,
    EndPeakQuery = 15,
    SearchSpectrum = 16,
    BeginPeakQuery = 17,
    AddQueryPeak = 18,
    FilterHits = 19,
    RetrieveHits = 20,
    ExportText = 23,
    Initialize = 24,
    Shutdown = 26,
    ReadStructure = 27,
    EstimateMolecularWeight = 32,
    OpenLibraries = 33,
    AddSpectrum = 34,
    DeleteSpectrum = 35,
    FormulaMass = 36,
    AnalyzeHitList = 38,
    SubstructureProbabilities = 39,
    ChlorineBromine = 40,
    ExportJcamp = 42,
    MapSecondLocator = 43,
    FindStructureNumber = 44,
    StoreStructure = 45,
    CountSpectra = 46,
    CreateLibrary = 47,
    DeleteLibrary = 48,
    UpdateStructureIndexes = 49,
    OpenStructureFile = 50,
    CloseStructureFile = 51,
    ReadFileStructure = 52,
    ListEntries = 53,
    SaveUserStructure = 54,
    StructureText = 55,
    ClearStructureStore = 56,
    BuildNameIndex = 58,
    LookupNamePrefix = 59,
    ScanSpectrumFile = 61,
    ReadFileSpectrum = 62,
    DisplayName = 66,
    StructuresAvailable = 68,
    FirstId = 69,
    LastId = 70,
    ConvertStructure = 71,
    FindByRegistryNumber = 72,
    CompareSpectra = 73,
    CheckTagSyntax = 75,
    StartSpectrumSearch = 78,
    ReadTextBody = 79,
    ReadTextSize = 80,
    CheckPeptidePattern = 81,
    ReadSpectrumAlternate = 82,
    IndexExactMass = 86,
    SearchByExactMass = 87,
    ExactMassWindow = 88,
    CheckSpectrumExtra = 89,
    SearchByCas = 90,
    IndexStatus = 91,
    ReadHitStructure = 92,
    ScoreWithRetentionIndex = 94,
    IndexRetentionIndex = 95,
    SpectrumSummary = 96,
    CheckSpectrum = 97,
    ConvertSpectrum = 98,
    SpectrumHeader = 100,
    IndexAccurateMz = 102,
    AccurateMzWindow = 103,
    AccurateLossWindow = 104,
    SearchByPrecursorMz = 105,
    IndexHybrid = 107,
    IndexInchiKey = 108,
    ReadComment = 110,
    ReplaceSpectrum = 111,
    StoreSearchSpectrum = 113,
    FindByRegistryCompound = 115,
    IndexStatusExtra = 116,
    ReadSpectrumForMatch = 117,
    ReadNameList = 118,
    IndexDerivatives = 121,
    /// For each library, the low and the high half of the identity that tells it from any other library, one made
    /// anew under its name among them; both 0 for a library that is not open.
    LibraryIdentities = 122,
    /// Lets go of the spectrum file that `ScanSpectrumFile` and `ReadFileSpectrum` keep open between calls, once an
    /// import has read what it needs: the text of a large file and its index of entries are not held until the next.
    CloseSpectrumFile = 123,
};

/// What `EngineCall` returns. Any value but `ok` and `tooManySimilarSpectra` is a failure of the operation.
namespace engineResult {

inline constexpr std::int32_t ok = 0;
/// The hits are valid, but there were more of them than the buffer holds.
inline constexpr std::int32_t tooManySimilarSpectra = -305;

/// A file or library could not be read or written, or the work failed in some other way.
inline constexpr std::int32_t failed = -1;
inline constexpr std::int32_t unknownOperation = -2;
/// A field that the operation needs is missing or out of range.
inline constexpr std::int32_t badRequest = -3;
/// The text argument does not follow the operation's syntax.
inline constexpr std::int32_t badText = -4;
/// A single lookup or read named something that does not exist. A search without hits is `ok` with a count of 0.
inline constexpr std::int32_t notFound = -5;
inline constexpr std::int32_t notInitialized = -6;
inline constexpr std::int32_t readOnly = -7;
inline constexpr std::int32_t noIndex = -8;
inline constexpr std::int32_t cancelled = -9;
/// The answer does not fit the block or buffer meant for it.
inline constexpr std::int32_t tooLarge = -10;

/// `StoreSearchSpectrum` failed, but the spectrum is still at the locator returned.
inline constexpr std::int32_t storeTargetUnreadable = -17;
inline constexpr std::int32_t storeTargetReadOnly = -19;
inline constexpr std::int32_t storeDeleteFailed = -21;
inline constexpr std::int32_t storeRolledBack = -22;
/// `StoreSearchSpectrum` lost the spectrum and left a backup file of it.
inline constexpr std::int32_t storeLostWithBackup = -23;

}  // namespace engineResult

/// The index kinds that `EngineOp::IndexStatus` is asked for, in decimal, in the request's text.
enum class EngineIndexKind : std::int32_t {
    Writable = 0,
    PrecursorMz = 2,
    RegistryNumber = 3,
    ExactMass = 6,
    Indexable = 10,
    Hybrid = 18,
    /// The names pages have one row for each name, with a list of its spectra.
    ReplicateLists = 20,
    /// Spectra with a precursor m/z: what MS/MS and peptide runs search.
    TandemSpectra = 30,
    /// Spectra without a precursor m/z: what EI runs search.
    EiSpectra = 31,
};

}  // namespace zarnms
