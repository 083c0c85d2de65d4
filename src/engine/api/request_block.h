#pragma once

#include "engine/api/engine_op.h"
#include "engine/api/hit_entry.h"
#include "engine/api/progress_block.h"
#include "engine/api/search_options_region.h"
#include "engine/api/selection_block.h"

namespace zarnms {

struct EngineConstraintBlock;
struct EngineSpectrumBuffer;
struct EngineStructureBlock;

/// Hit buffer capacities.
namespace hitCapacity {
inline constexpr int lookup = 1000;
inline constexpr int named = 5000;
inline constexpr int search = 6000;
}  // namespace hitCapacity

/// What `EngineRequest::mode` means to each operation that reads it.
namespace requestMode {
// NamesFrom, NamesBefore, LookupNamePrefix, ReadNameList
inline constexpr std::int32_t namesAlphabetical = 1;
inline constexpr std::int32_t namesWithReplicates = 4;
// ReadSpectrum
inline constexpr std::int32_t readOption = 0x10000000;
// ConvertStructure
inline constexpr std::int32_t convertForInterpreter = 2;
inline constexpr std::int32_t convertForGroups = 6;
inline constexpr std::int32_t convertToFormula = 16;
// ReadFileSpectrum: each of the three low bytes is a number of decimals plus 1, or 0 to keep the values as they are:
// of the precursor m/z, of the product ions, and of the peaks of a spectrum without a precursor
inline constexpr int importPrecursorAccuracyShift = 0;
inline constexpr int importProductAccuracyShift = 8;
inline constexpr int importInSourceAccuracyShift = 16;
inline constexpr std::int32_t importSynonyms = 1 << 24;
inline constexpr std::int32_t importAccurateMs1Mode1 = 1 << 25;
inline constexpr std::int32_t importAccurateMs1Mode2 = 1 << 26;
// AddSpectrum: in the place of the spectrum that the buffer's locator names
inline constexpr std::int32_t replacing = 1;
// CheckSpectrum, CheckSpectrumExtra
inline constexpr std::int32_t hasPrecursor = 1;
// RetrieveHits: score the same hits again, in their order, with another glycan score kind
inline constexpr std::int32_t rescoreHits = 1;
}  // namespace requestMode

/// One peak of an any-peaks query; the first two fields are also where the mass-window operations answer.
struct EngineQueryPeak {
    static constexpr std::int32_t typeLetterMask = 0xFF;
    static constexpr std::int32_t polarity1 = 0x20000;
    static constexpr std::int32_t polarity2 = 0x10000;

    /// The m/z of a nominal peak, or the lower bound of a window as an engine mass value.
    PackedInt32 low;
    /// The minimum abundance of a nominal peak, or the upper bound of a window.
    PackedInt32 high;
    union {
        /// Of a nominal peak.
        PackedInt32 maximum;
        /// Of a peak with a window.
        struct {
            PackedInt16 minimum;
            PackedInt16 maximum;
        } window;
    } abundance;
    PackedInt32 reserved;
    /// The type letter, with a polarity flag for the accurate types.
    PackedInt32 type;
};

/// 48 bytes that the operations use in three ways.
union EngineSharedFields {
    static constexpr int maxQueryPeaks = 11;

    /// `AddQueryPeak`. The largest member comes first, so that `{}` clears all the bytes.
    struct {
        PackedInt32 reserved;
        /// One for each peak added so far.
        PackedInt32 counts[maxQueryPeaks];
    } peakQuery;
    struct {
        /// In a names list, a structure store or a file.
        PackedInt32 position;
        PackedInt32 count;
        union {
            /// Handed unchanged to the progress callback.
            PackedPointer<void> progressUser;
            /// The answer of `ReadHitStructure`.
            PackedInt32 hitStructureValue;
        };
    } plain;
    /// `ReadFileSpectrum`.
    struct {
        /// The m/z factor less 1.
        PackedDouble firstCoefficient;
        PackedDouble secondCoefficient;
        /// A share of the base peak, 0 to 1.
        PackedDouble relativeThreshold;
        PackedDouble absoluteThreshold;
    } importing;
};

/// The arguments and results of one `EngineCall`. `EngineRequest request{}` is the zero-filled block that a call starts
/// from. Everything it points to is the caller's, except `hybridReference`.
struct EngineRequest {
    static constexpr int resultColumnCount = 15;
    /// Added to a `columnCodes` byte to give the hit list's column code.
    static constexpr int columnCodeBase = 72;
    static constexpr std::uint8_t noProgressRange = 0xFF;

    Unaligned<EngineOp> op;
    /// The text argument or result.
    char text[512];
    PackedPointer<const EngineConstraintBlock> constraints;
    EngineQueryPeak peak;
    /// `RunPeakSearch`: how many of the query's peaks a hit must have.
    PackedInt32 requiredPeaks;
    /// Hybrid searches: minus the bytes of annotation records that each hit has in `output`.
    PackedInt32 annotationSize;
    /// The query, or the spectrum worked on.
    PackedPointer<EngineSpectrumBuffer> spectrum;
    EngineSearchOptions options;
    /// The answer of `EstimateMolecularWeight` and `FormulaMass`.
    PackedInt32 nominalMass;
    EngineHitEntry locator;
    EngineHitEntry structureLocator;

    PackedPointer<EngineHitEntry> hits;
    /// Match factors; the row identifiers of a names page; the values of list entries.
    PackedPointer<std::int32_t> firstScores;
    /// The in-library factor of a spectrum search.
    PackedInt32 inLibrary;
    /// In hundredths of a percent; the first further value of a names row; for `CompareSpectra`, when it points
    /// somewhere, the score by which the search ranks its hits.
    PackedPointer<std::int32_t> probabilities;
    /// Reverse match factors or dot products; the second further value of a names row.
    PackedPointer<std::int32_t> secondScores;
    PackedPointer<float> columnValues[resultColumnCount];
    /// A column without a title carries no values.
    char columnTitles[resultColumnCount][12];
    std::int8_t columnCodes[resultColumnCount];

    LibrarySelectionBlock selection;

    /// Names rows, list entries, a text, hybrid annotation records or the names of a scanned file.
    PackedPointer<void> output;
    /// The bytes of `output` or `textArea`; `ReadComment` answers with its number of lines, `ScanSpectrumFile` with the
    /// bytes of the names.
    PackedInt32 outputSize;
    /// The bytes of one record of `output` (negated for list entries), or of `textArea` for the operations that answer
    /// in `outputSize` or with a packed list.
    PackedInt32 recordSize;
    PackedInt32 hitCapacity;
    PackedPointer<char> textArea;
    /// The structure locators of list entries.
    PackedPointer<EngineHitEntry> entryLocators;
    /// Of hits or rows.
    PackedInt32 hitCount;
    /// `ReadHitStructure` takes an array of two.
    PackedPointer<EngineStructureBlock> structure;
    /// The target of a read, or the second spectrum.
    PackedPointer<EngineSpectrumBuffer> secondSpectrum;
    union {
        /// One number, or one for each library. `SearchSpectrum` and `RetrieveHits` answer there, when it points
        /// somewhere, with how many spectra the presearch and the constraints let through to be scored.
        PackedPointer<std::int32_t> numbers;
        /// `CompareSpectra`: a `HybridMatchBlock`, or none.
        PackedPointer<void> matchBlock;
    };
    /// Of a scanned file.
    PackedInt32 entryCount;
    PackedPointer<const char> sourcePath;
    PackedPointer<const char> outputPath;
    /// `AddQueryPeak`: the spectra that have the peak just added.
    PackedInt32 peakSpectra;
    EngineSharedFields shared;
    /// See `requestMode`; the isotope count of `SearchByExactMass`; the answer of `ScoreWithRetentionIndex`; set by
    /// `ReadHitStructure` when there is a second structure.
    PackedInt32 mode;
    /// The most hits to keep, or the rows of a names page.
    PackedInt32 hitLimit;
    PackedInt32 reserved1861;
    Unaligned<EngineProgressCallback> progress;
    /// The part of the caller's scale of 0 to 100 that the call covers.
    std::uint8_t progressStart;
    std::uint8_t progressEnd;
    /// An analysis block, or the glycan block of a spectrum search.
    PackedPointer<void> resultBlock;
    union {
        /// The handle of an open structure file, or structure data.
        PackedPointer<void> structureFile;
        /// Named lookups: where each hit's name starts in `textArea`, negative for none. Analyses: the second list.
        PackedPointer<std::int32_t> hitValues;
    };
    /// The number shared by the hits of one compound, 0 for none.
    PackedPointer<std::int16_t> compoundSets;
    PackedInt32 reserved1899;
    /// The engine's three reference values of a hybrid search, valid until its next search.
    PackedPointer<const std::int32_t> hybridReference;
};

ZARNMS_FIELD_AT(EngineRequest, text, 4);
ZARNMS_FIELD_AT(EngineRequest, constraints, 516);
ZARNMS_FIELD_AT(EngineRequest, peak.low, 524);
ZARNMS_FIELD_AT(EngineRequest, peak.high, 528);
ZARNMS_FIELD_AT(EngineRequest, peak.abundance, 532);
ZARNMS_FIELD_AT(EngineRequest, peak.type, 540);
ZARNMS_FIELD_AT(EngineRequest, requiredPeaks, 544);
ZARNMS_FIELD_AT(EngineRequest, annotationSize, 548);
ZARNMS_FIELD_AT(EngineRequest, spectrum, 552);
ZARNMS_FIELD_AT(EngineRequest, options.type, 560);
ZARNMS_FIELD_AT(EngineRequest, options.reverseBits, 564);
ZARNMS_FIELD_AT(EngineRequest, options.penalize, 568);
ZARNMS_FIELD_AT(EngineRequest, options.singlePass, 572);
ZARNMS_FIELD_AT(EngineRequest, options.molecularWeight, 576);
ZARNMS_FIELD_AT(EngineRequest, options.minimumAbundance, 580);
ZARNMS_FIELD_AT(EngineRequest, options.minimumMass, 584);
ZARNMS_FIELD_AT(EngineRequest, options.maximumMass, 588);
ZARNMS_FIELD_AT(EngineRequest, options.weightEstimated, 592);
ZARNMS_FIELD_AT(EngineRequest, options.tandemBits, 593);
ZARNMS_FIELD_AT(EngineRequest, options.tandemVariant, 594);
ZARNMS_FIELD_AT(EngineRequest, options.riBits, 595);
ZARNMS_FIELD_AT(EngineRequest, options.riWindow, 596);
ZARNMS_FIELD_AT(EngineRequest, options.riPenalty, 598);
ZARNMS_FIELD_AT(EngineRequest, options.riFieldsSet, 600);
ZARNMS_FIELD_AT(EngineRequest, options.derivativeBits, 601);
ZARNMS_FIELD_AT(EngineRequest, options.glycanScoreKind, 603);
ZARNMS_FIELD_AT(EngineRequest, options.precursorTolerance, 604);
ZARNMS_FIELD_AT(EngineRequest, options.ionTolerance, 608);
ZARNMS_FIELD_AT(EngineRequest, options.ignoredPrecursorTolerance, 612);
ZARNMS_FIELD_AT(EngineRequest, options.hybridSetting, 616);
ZARNMS_FIELD_AT(EngineRequest, options.hybridReserved, 620);
ZARNMS_FIELD_AT(EngineRequest, options.precursorMz, 628);
ZARNMS_FIELD_AT(EngineRequest, options.tandemPresearchBits, 632);
ZARNMS_FIELD_AT(EngineRequest, options.ignorePrecursor, 633);
ZARNMS_FIELD_AT(EngineRequest, options.fastPresearch, 634);
ZARNMS_FIELD_AT(EngineRequest, options.fixedBefore, 635);
ZARNMS_FIELD_AT(EngineRequest, options.shiftsPeaks, 641);
ZARNMS_FIELD_AT(EngineRequest, options.fixedAfter, 642);
ZARNMS_FIELD_AT(EngineRequest, options.matchIonMode, 647);
ZARNMS_FIELD_AT(EngineRequest, options.inchiKeyPresearch, 649);
ZARNMS_FIELD_AT(EngineRequest, options.inchiKey, 650);
ZARNMS_FIELD_AT(EngineRequest, options.eiOptionBits, 678);
ZARNMS_FIELD_AT(EngineRequest, nominalMass, 682);
ZARNMS_FIELD_AT(EngineRequest, locator, 686);
ZARNMS_FIELD_AT(EngineRequest, structureLocator, 692);
ZARNMS_FIELD_AT(EngineRequest, hits, 698);
ZARNMS_FIELD_AT(EngineRequest, firstScores, 706);
ZARNMS_FIELD_AT(EngineRequest, inLibrary, 714);
ZARNMS_FIELD_AT(EngineRequest, probabilities, 718);
ZARNMS_FIELD_AT(EngineRequest, secondScores, 726);
ZARNMS_FIELD_AT(EngineRequest, columnValues, 734);
ZARNMS_FIELD_AT(EngineRequest, columnTitles, 854);
ZARNMS_FIELD_AT(EngineRequest, columnCodes, 1034);
ZARNMS_FIELD_AT(EngineRequest, selection, 1049);
ZARNMS_FIELD_AT(EngineRequest, output, 1717);
ZARNMS_FIELD_AT(EngineRequest, outputSize, 1725);
ZARNMS_FIELD_AT(EngineRequest, recordSize, 1729);
ZARNMS_FIELD_AT(EngineRequest, hitCapacity, 1733);
ZARNMS_FIELD_AT(EngineRequest, textArea, 1737);
ZARNMS_FIELD_AT(EngineRequest, entryLocators, 1745);
ZARNMS_FIELD_AT(EngineRequest, hitCount, 1753);
ZARNMS_FIELD_AT(EngineRequest, structure, 1757);
ZARNMS_FIELD_AT(EngineRequest, secondSpectrum, 1765);
ZARNMS_FIELD_AT(EngineRequest, numbers, 1773);
ZARNMS_FIELD_AT(EngineRequest, entryCount, 1781);
ZARNMS_FIELD_AT(EngineRequest, sourcePath, 1785);
ZARNMS_FIELD_AT(EngineRequest, outputPath, 1793);
ZARNMS_FIELD_AT(EngineRequest, peakSpectra, 1801);
ZARNMS_FIELD_AT(EngineRequest, shared.plain.position, 1805);
ZARNMS_FIELD_AT(EngineRequest, shared.plain.count, 1809);
ZARNMS_FIELD_AT(EngineRequest, shared.plain.progressUser, 1813);
ZARNMS_FIELD_AT(EngineRequest, shared.peakQuery.counts, 1809);
ZARNMS_FIELD_AT(EngineRequest, shared.importing.firstCoefficient, 1805);
ZARNMS_FIELD_AT(EngineRequest, shared.importing.secondCoefficient, 1813);
ZARNMS_FIELD_AT(EngineRequest, shared.importing.relativeThreshold, 1821);
ZARNMS_FIELD_AT(EngineRequest, shared.importing.absoluteThreshold, 1829);
ZARNMS_FIELD_AT(EngineRequest, mode, 1853);
ZARNMS_FIELD_AT(EngineRequest, hitLimit, 1857);
ZARNMS_FIELD_AT(EngineRequest, progress, 1865);
ZARNMS_FIELD_AT(EngineRequest, progressStart, 1873);
ZARNMS_FIELD_AT(EngineRequest, progressEnd, 1874);
ZARNMS_FIELD_AT(EngineRequest, resultBlock, 1875);
ZARNMS_FIELD_AT(EngineRequest, structureFile, 1883);
ZARNMS_FIELD_AT(EngineRequest, compoundSets, 1891);
ZARNMS_FIELD_AT(EngineRequest, hybridReference, 1903);
static_assert(sizeof(EngineRequest) == 1911 && std::is_trivial_v<EngineRequest>);

}  // namespace zarnms
