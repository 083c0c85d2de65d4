/*
 * Writes the hits of a finished search into the arrays and blocks that the caller supplied. The
 * arrays run in parallel: element i of each belongs to hit i. One table of result columns drives
 * both `AnnounceResultColumns` and `WriteHitValues`, so both must be given the same search type
 * for titles, codes and values to agree slot by slot. `WriteHitValues` also writes the annotations
 * of hybrid searches and the ion counts of glycopeptide searches, while `WriteShiftRows`
 * separately lays out a block of variable size.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <span>
#include <utility>

#include "base/fixed_text.h"
#include "engine/api/request_block.h"
#include "engine/api/result_blocks.h"
#include "engine/api/search_conversion.h"
#include "engine/api/spectrum_buffer.h"

namespace zarnms::engine {
namespace {

/// Probabilities and shares are sent as parts of this.
constexpr std::int32_t whole = 10000;

// The query's index less the hit's, so 1200 against 1150 gives 50. An index that is not positive
// counts as missing, and the result is then 0, the same as for equal indices.
int RetentionDifference(const Hit& hit, const SearchResult& result) {
    return hit.retentionIndex > 0 && result.retentionIndex > 0 ? result.retentionIndex - hit.retentionIndex : 0;
}

/// The hit's index, with a letter above it for one that is predicted.
double MarkedRetentionIndex(const Hit& hit) {
    return RetentionIndexWord{hit.retentionIndex, hit.retentionIndexIsPredicted ? 'V' : 0}.Pack();
}

/// The unknown's index if its further mass were all methylene groups.
double RetentionIndexByMass(const Hit& hit) {
    // A methylene group has a nominal mass of 14 and adds 100 to the index: a hit at 1000 with a
    // mass difference of 28 gives 1200. A large negative difference stops at 0.
    constexpr double indexPerMass = 100.0 / 14;
    return hit.retentionIndex > 0 ? std::max(0.0, std::round(hit.retentionIndex + hit.deltaMass * indexPerMass)) : 0;
}

// Makes a set with one bit for each enumerator value, which therefore has to be smaller than the
// number of bits in an unsigned.
constexpr unsigned Types(std::initializer_list<SearchType> types) {
    unsigned bits = 0;
    for (const SearchType type : types)
        bits |= 1U << static_cast<int>(type);
    return bits;
}

constexpr unsigned eiHybrid = Types({SearchType::Hybrid});
constexpr unsigned tandemHybrid = Types({SearchType::TandemHybrid});
constexpr unsigned hybrids = eiHybrid | tandemHybrid;
constexpr unsigned accurateTypes = Types({SearchType::Tandem, SearchType::HighResolution}) | tandemHybrid;
// As a complement it takes in each type that is not listed as accurate, neutral loss among them. A
// new accurate type must be added to `accurateTypes`, or it gets the nominal columns.
constexpr unsigned nominalTypes = ~accurateTypes;

struct ResultColumn {
    /// As the hit list knows it.
    int code;
    std::string_view title;
    /// The search types that have it.
    unsigned types;
    // A plain function pointer, so that the table can be a compile-time constant. `Fill` converts
    // the double to the element type of the caller's array.
    double (*value)(const Hit& hit, const SearchResult& result);
};

// This template and the two after it turn members and functions of a hit into functions of the one
// signature that the table needs.
template <auto Hit::*field>
double Field(const Hit& hit, const SearchResult&) {
    return hit.*field;
}

// The first parameter picks the set of scores, as ranked or unshifted, and the second picks the
// number in it.
template <Scores Hit::*scores, int Scores::*field>
double Score(const Hit& hit, const SearchResult&) {
    return hit.*scores.*field;
}

template <double (*value)(const Hit&)>
double OfHit(const Hit& hit, const SearchResult&) {
    return value(hit);
}

// Row order decides slot order, after the rows for other types have been left out. A quick search
// gets NumMP, Match no RI, RI and PSS.Match in slots 0 to 3.
constexpr ResultColumn resultColumns[] = {
    {76, "Rev-Dot", accurateTypes, Score<&Hit::scores, &Scores::reverse>},
    {77, "NumMP", nominalTypes | accurateTypes, Score<&Hit::scores, &Scores::matchedPeaks>},
    {78, "o.NumMP", hybrids, Score<&Hit::unshifted, &Scores::matchedPeaks>},
    {79, "o.Score", tandemHybrid, Score<&Hit::unshifted, &Scores::match>},
    {80, "o.DotProd", tandemHybrid, Score<&Hit::unshifted, &Scores::dot>},
    {hybridColumn::massDifference, "DeltaMass", hybrids | Types({SearchType::NeutralLoss}), Field<&Hit::deltaMass>},
    {84, "Match no RI", nominalTypes, Field<&Hit::matchWithoutRetention>},
    {hybridColumn::libraryRi, "RI", nominalTypes, OfHit<MarkedRetentionIndex>},
    {86, "o.Match", eiHybrid, Score<&Hit::unshifted, &Scores::match>},
    {87, "o.R.Match", eiHybrid, Score<&Hit::unshifted, &Scores::reverse>},
    {88, "PSS-Dot", accurateTypes, Score<&Hit::scores, &Scores::partial>},
    {89, "PSS.Match", nominalTypes, Score<&Hit::scores, &Scores::partial>},
    {hybridColumn::predictedRi, "RI(est.qry)", eiHybrid, OfHit<RetentionIndexByMass>},
    {hybridColumn::riDifference, "dRI", hybrids,
     [](const Hit& hit, const SearchResult& result) -> double { return RetentionDifference(hit, result); }},
};
// Since the whole table fits into the request's slots, so does any selection from it, and
// `WriteHitValues` can index the slots without a check.
static_assert(std::size(resultColumns) <= EngineRequest::resultColumnCount);

std::vector<ResultColumn> ColumnsOf(SearchType type) {
    std::vector<ResultColumn> columns;
    std::ranges::copy_if(resultColumns, std::back_inserter(columns),
                         [type](const ResultColumn& column) { return column.types & Types({type}); });
    return columns;
}

/// The caller may leave out any array.
template <typename T, typename Value>
void Fill(T* array, std::span<const Hit> hits, Value valueOf) {
    // The array must have room for all the hits, as its length is not known here.
    if (array != nullptr)
        std::ranges::transform(hits, array, [&](const Hit& hit) { return static_cast<T>(valueOf(hit)); });
}

HybridAnnotation ToAnnotation(const Modification& modification) {
    // Starting from zeros leaves the reserved bytes and unused texts empty.
    HybridAnnotation record{};
    // Unsaturation can come in halves, and doubling makes it whole: 2.5 is sent as 5.
    record.doubledUnsaturation = static_cast<std::int16_t>(std::lround(2 * modification.unsaturation));
    record.riDifference =
        static_cast<std::int16_t>(modification.retentionShift.value_or(HybridAnnotation::noRiDifference));
    // At least 1, so that a very rare difference does not look like an unused record: a share of
    // 0.0312 gives 312, and 0.00001 would round to 0 but gives 1.
    record.frequency = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(modification.share * whole)));
    record.mark = static_cast<std::int16_t>(modification.isCombination ? -1 : 0);
    SetFieldText(record.formulaDifference, modification.difference);
    // Part of a formula would be another formula.
    if (!SetFieldText(record.predictedFormula, modification.predictedFormula))
        SetFieldText(record.predictedFormula, "");
    return record;
}

void WriteAnnotations(std::span<const Hit> hits, EngineRequest& request) {
    // Static because the request keeps a pointer to it after the return. The three references are
    // equal, so whichever one is selected, 312 means 3.12 percent.
    static constexpr std::int32_t divisors[] = {whole, whole, whole};
    request.hybridReference = divisors;
    auto* record = static_cast<HybridAnnotation*>(request.output.Get());
    if (record == nullptr)
        return;
    const int recordsPerHit = AnnotationRecordsPerHit(request);
    for (const Hit& hit : hits) {
        // Each hit takes the same number of records, so hit h begins at record h times
        // `recordsPerHit`. With room for 10 and 3 modifications, 7 cleared records follow;
        // modifications beyond the room are dropped.
        for (int i = 0; i < recordsPerHit; ++i)
            *record++ =
                std::cmp_less(i, hit.modifications.size()) ? ToAnnotation(hit.modifications[i]) : HybridAnnotation{};
    }
}

/// Matched and all sequence ions, then glycan ions; as scored, and again without shifts.
void WriteGlycanCounts(std::span<const Hit> hits, bool hybrid, GlycanRecord* block) {
    // The capacity is read from the head record, and a negative one counts as 0. Hits beyond it
    // get no record.
    const std::size_t capacity = std::max(block->capacity.Get(), 0);
    for (const Hit& hit : hits.first(std::min(hits.size(), capacity))) {
        // The increment comes first to step over the head, so hit 0 goes into record 1.
        PackedInt16* count = (++block)->counts;
        // Two rounds of four values fill the eight counts. A search that is not hybrid repeats its
        // only scores in the second round.
        for (const Scores& scores : {hit.scores, hybrid ? hit.unshifted : hit.scores}) {
            // The program swaps the halves of each pair.
            for (const int value :
                 {scores.sequenceIons, scores.matchedSequenceIons, scores.glycanIons, scores.matchedGlycanIons})
                *count++ = static_cast<std::int16_t>(value);
        }
    }
}

}  // namespace

int SecondScore(const Scores& scores, SearchType type) {
    return IsAccurate(type) ? scores.dot : scores.reverse;
}

int RankingScore(const Scores& scores, Ranking ranking) {
    switch (ranking) {
        case Ranking::Reverse: return scores.reverse;
        case Ranking::Partial: return scores.partial;
        case Ranking::Full: break;
    }
    return scores.match;
}

void AnnounceResultColumns(SearchType type, EngineRequest& request) {
    const std::vector<ResultColumn> columns = ColumnsOf(type);
    // Goes through all the slots, not just the used ones, so that titles and codes left by an
    // earlier search are blanked.
    for (std::size_t i = 0; i < EngineRequest::resultColumnCount; ++i) {
        const bool used = i < columns.size();
        SetFieldText(request.columnTitles[i], used ? columns[i].title : "");
        // Codes are sent relative to a base because the slot is a single signed byte.
        request.columnCodes[i] = static_cast<std::int8_t>(used ? columns[i].code - EngineRequest::columnCodeBase : 0);
    }
}

void WriteHitValues(const SearchResult& result, SearchType type, EngineRequest& request) {
    const std::span<const Hit> hits = result.hits;
    Fill(request.firstScores.Get(), hits, [](const Hit& hit) { return hit.scores.match; });
    Fill(request.secondScores.Get(), hits, [type](const Hit& hit) { return SecondScore(hit.scores, type); });
    Fill(request.probabilities.Get(), hits, [](const Hit& hit) { return std::lround(hit.probability * whole); });
    Fill(request.compoundSets.Get(), hits, [](const Hit& hit) { return hit.compoundSet; });
    request.inLibrary = result.inLibraryFactor;
    // This array receives one number for the whole search, not one for each hit, and a count too
    // large for 32 bits is capped.
    if (std::int32_t* compared = request.numbers.Get())
        *compared =
            static_cast<std::int32_t>(std::min<std::size_t>(result.compared, std::numeric_limits<std::int32_t>::max()));

    const std::vector<ResultColumn> columns = ColumnsOf(type);
    for (std::size_t i = 0; i < columns.size(); ++i)
        Fill(request.columnValues[i].Get(), hits, [&](const Hit& hit) { return columns[i].value(hit, result); });
    if (IsHybrid(type))
        WriteAnnotations(hits, request);
    // The kind is read from the packed request itself, so the counts are written only if the
    // caller asked for a glycan score and supplied a block.
    if (request.options.glycanScoreKind != 0 && request.resultBlock != nullptr)
        WriteGlycanCounts(hits, IsHybrid(type), static_cast<GlycanRecord*>(request.resultBlock.Get()));
}

// Works in two passes, because the place of the texts depends on how many rows fit: the first pass
// collects texts and offsets, the second fills the arrays. The caller must have set `size` and
// `rowCapacity`.
void WriteShiftRows(std::span<const PeakShiftRow> rows, HybridMatchBlock& block) {
    constexpr std::size_t arrayBytesPerRow = 2 * sizeof(PackedInt32) + sizeof(std::int8_t);
    // The subtraction is signed, so a size smaller than the head gives no room instead of a huge
    // number.
    const std::size_t room = std::max<std::ptrdiff_t>(block.size - std::ptrdiff_t{sizeof block}, 0);
    std::string texts;
    std::vector<std::int32_t> offsets;
    for (const PeakShiftRow& row : rows) {
        constexpr double decimals = 1e4;
        const std::string text = fmt::format("{}", std::round(row.mz * decimals) / decimals) + '\0';
        // A row costs 9 bytes in the arrays plus its text and terminator. For 10 peaks the block
        // has 490 bytes, 442 of them after the head; 21 rows use 189 for the arrays and leave
        // about 12 for each text. Stopping at the first row that does not fit keeps the written
        // rows a prefix of `rows`, which the second pass relies on.
        if (std::ssize(offsets) >= block.rowCapacity ||
            (offsets.size() + 1) * arrayBytesPerRow + texts.size() + text.size() > room)
            break;
        // The offset is taken before the text is appended, so the first is 0 and the second is the
        // length of the first text with its terminator.
        offsets.push_back(static_cast<std::int32_t>(texts.size()));
        texts += text;
    }

    const std::size_t count = offsets.size();
    // The arrays follow the head without gaps. With 3 rows, values start at byte 48, text offsets
    // at 60, codes at 72 and texts at 75.
    const std::span values(reinterpret_cast<PackedInt32*>(&block + 1), count);
    const std::span textOffsets(values.data() + count, count);
    const std::span codes(reinterpret_cast<std::int8_t*>(textOffsets.data() + count), count);
    char* const textArea = reinterpret_cast<char*>(codes.data() + count);
    for (std::size_t i = 0; i < count; ++i) {
        values[i] = rows[i].peak;
        codes[i] = static_cast<std::int8_t>(rows[i].percent);
        textOffsets[i] = offsets[i];
    }
    std::ranges::copy(texts, textArea);
    block.rowCount = static_cast<std::int32_t>(count);
    // These pointers lead into the block itself, so they hold only while the block stays where it
    // is.
    block.values = values.data();
    block.textOffsets = textOffsets.data();
    block.codes = codes.data();
    block.texts = textArea;
}

}  // namespace zarnms::engine
