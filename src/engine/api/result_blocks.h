#pragma once

#include "engine/api/unaligned.h"

// The records that operations write into buffers of the caller's.
namespace zarnms {

/// One explanation of the mass difference between a query and a hybrid hit. Each hit has the same number of them in the
/// request's `output`; the unused ones have empty texts.
struct HybridAnnotation {
    static constexpr std::int16_t noRiDifference = 0x7FFF;

    std::uint8_t reserved0[6];
    /// Twice the difference in rings plus double bonds.
    PackedInt16 doubledUnsaturation;
    /// What the change of formula does to the retention index.
    PackedInt16 riDifference;
    /// How common the difference is; its sign selects the reference value that it is a percentage of.
    PackedInt32 frequency;
    /// Negative in a hit's first record to mark its formula difference with an asterisk.
    PackedInt16 mark;
    std::uint8_t reserved16[2];
    /// "0" for no difference.
    char formulaDifference[32];
    char predictedFormula[24];
};

ZARNMS_FIELD_AT(HybridAnnotation, doubledUnsaturation, 6);
ZARNMS_FIELD_AT(HybridAnnotation, riDifference, 8);
ZARNMS_FIELD_AT(HybridAnnotation, frequency, 10);
ZARNMS_FIELD_AT(HybridAnnotation, mark, 14);
ZARNMS_FIELD_AT(HybridAnnotation, formulaDifference, 18);
ZARNMS_FIELD_AT(HybridAnnotation, predictedFormula, 50);
static_assert(sizeof(HybridAnnotation) == 74);

/// The result columns whose values the annotation texts are made from, as hit-list column codes.
namespace hybridColumn {
inline constexpr int massDifference = 81;
inline constexpr int libraryRi = 85;
inline constexpr int predictedRi = 92;
inline constexpr int riDifference = 100;
}  // namespace hybridColumn

/// The head of the block in which `CompareSpectra` says how a hybrid search moved the reference's peaks. The caller
/// sets the first two fields; the engine lays the arrays out in the rest of the block and points to them.
struct HybridMatchBlock {
    static constexpr int bytesPerPeak = 42;
    static constexpr int fixedBytes = 70;

    /// `bytesPerPeak` for each peak of the reference, and `fixedBytes`.
    PackedInt32 size;
    /// Twice the peaks, and one.
    PackedInt32 rowCapacity;
    PackedInt32 rowCount;
    PackedInt32 reserved;
    PackedPointer<std::int8_t> codes;
    PackedPointer<PackedInt32> values;
    /// Into `texts`.
    PackedPointer<PackedInt32> textOffsets;
    PackedPointer<char> texts;
};

ZARNMS_FIELD_AT(HybridMatchBlock, rowCapacity, 4);
ZARNMS_FIELD_AT(HybridMatchBlock, rowCount, 8);
ZARNMS_FIELD_AT(HybridMatchBlock, codes, 16);
ZARNMS_FIELD_AT(HybridMatchBlock, values, 24);
ZARNMS_FIELD_AT(HybridMatchBlock, textOffsets, 32);
ZARNMS_FIELD_AT(HybridMatchBlock, texts, 40);
static_assert(sizeof(HybridMatchBlock) == 48);

/// The block of a glycopeptide search is an array of these: a head, then one for each hit.
union GlycanRecord {
    /// Four pairs of peak counts, which the program reads with the halves of each pair swapped.
    PackedInt16 counts[8];
    /// In the head: how many records follow.
    PackedInt32 capacity;
};

static_assert(sizeof(GlycanRecord) == 16);

/// The answers of `ChlorineBromine`, `AnalyzeHitList` and `SubstructureProbabilities`. Probabilities are in percent.
struct AnalysisBlock {
    static constexpr int maxTexts = 8;
    static constexpr int weightCandidates = 5;
    static constexpr int substructureCount = 541;

    PackedInt32 chlorine;
    PackedInt32 bromine;
    PackedInt32 textCount;
    char texts[maxTexts][70];
    std::uint8_t reserved572[72];
    /// Of the two counts.
    PackedInt32 probability;
    PackedInt32 reserved648;
    /// Negative when nothing can be said.
    PackedInt32 chlorinePresence;
    PackedInt32 brominePresence;

    /// The likeliest first. A later one with a probability of 0 is no candidate.
    PackedInt32 weights[weightCandidates];
    PackedInt32 weightProbabilities[weightCandidates];
    std::uint8_t reserved700[24];

    PackedInt32 substructures[substructureCount];
    std::uint8_t reserved2888[2164];
};

ZARNMS_FIELD_AT(AnalysisBlock, bromine, 4);
ZARNMS_FIELD_AT(AnalysisBlock, textCount, 8);
ZARNMS_FIELD_AT(AnalysisBlock, texts, 12);
ZARNMS_FIELD_AT(AnalysisBlock, probability, 644);
ZARNMS_FIELD_AT(AnalysisBlock, chlorinePresence, 652);
ZARNMS_FIELD_AT(AnalysisBlock, brominePresence, 656);
ZARNMS_FIELD_AT(AnalysisBlock, weights, 660);
ZARNMS_FIELD_AT(AnalysisBlock, weightProbabilities, 680);
ZARNMS_FIELD_AT(AnalysisBlock, substructures, 724);
static_assert(sizeof(AnalysisBlock) == 5052);

/// A row of a names page. Its identifier is in the request's `firstScores`, its position in the name index in
/// `probabilities`, and the replicate to show first in `secondScores`.
struct NameRow {
    char name[512];
};

/// The parts of a names row's identifier.
namespace nameRowId {
inline constexpr std::int32_t numberMask = 0xFFFFF;
/// 0 for the library itself, p for the p-th of its linked parts.
inline constexpr int partShift = 20;
inline constexpr std::int32_t partMask = 7;
/// A row of the main library's index whose spectrum is in the replicates library.
inline constexpr std::int32_t fromReplicates = 1 << 23;
/// The kind of the locator that carries an identifier to `ReadNameList`.
inline constexpr std::uint8_t locatorKind = 0x40;
/// Set in a structure number sent to `MapSecondLocator` when it is a spectrum's ID.
inline constexpr std::uint32_t structureById = 0x80000000;
}  // namespace nameRowId

/// The answer of `ReadNameList` is this head and `count` entries.
struct NameListHead {
    PackedInt16 reserved;
    PackedInt16 count;
};

/// Followed by the `length` bytes of the name and a terminator.
struct NameListEntry {
    /// In the low 24 bits, signed.
    PackedInt32 number;
    std::uint8_t reserved[5];
    std::uint8_t length;
};

static_assert(sizeof(NameListHead) == 4 && sizeof(NameListEntry) == 10);

/// A row of `ListEntries`: a name, then a carriage return and a comment when there is one.
struct ListEntryRow {
    char text[162];
};

/// The caller's memory in which the engine keeps track of an open structure file.
struct StructureFileHandle {
    PackedInt32 number;
    std::uint8_t reserved[100];
};

static_assert(sizeof(StructureFileHandle) == 104);

}  // namespace zarnms
