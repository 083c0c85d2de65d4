/*
 * Searches libraries for a query spectrum through the engine, and scores one spectrum directly
 * against another. For a search, a prepared request is pointed at arrays that `SpectrumSearch`
 * owns, one or two engine passes fill them, and the hits are then copied into the request's
 * result, which `SearchLibrary` completes and hands out. The arrays run in parallel, so one hit
 * index reads them all, except that the glycan block starts with a head. Order matters: arrays are
 * attached before the pass that fills them, and hits are collected before glycan rescoring, which
 * reuses the match array. `CompareSpectra` makes a request of its own and needs no hit list.
 */
#include "common/engine_client/library_search.h"

#include <algorithm>
#include <span>
#include <unordered_map>

#include "base/fixed_text.h"
#include "common/engine_client/hybrid_annotations.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/search_option_fields.h"
#include "common/engine_client/search_request.h"
#include "common/engine_client/spectrum_buffers.h"
#include "engine/search/hit.h"
#include "platform/strings.h"

namespace zarnms {

namespace {

// Neither limit may exceed `hitCapacity::search`, the length of the score arrays that the hits are
// read from.
constexpr int hitsAfterPresearch = 100;
constexpr int hitsOfSinglePass = 400;
// The kinds are numbered from 1 to this; 0 in the options means no glycan scoring.
constexpr int glycanScoreKinds = 3;

/// One search by spectrum: the buffers that the engine answers in, and the passes that fill them.
class SpectrumSearch {
public:
    // The options must be in the request before `hitLimit` is chosen from them, and
    // `AttachScoreArrays` comes last because it sizes the glycan block by that limit. The request
    // then holds pointers into this object, so it must not be run after the object is gone.
    SpectrumSearch(SearchRequest& request, const CSpectrum& query, const SearchSettings& settings)
        : request(request),
          options(settings.search),
          queryBuffer(MakeBuffer(query)),
          hits(request, hitCapacity::search) {
        request.spectrum = queryBuffer.Get();
        SetSearchOptions(request, *queryBuffer, options);
        request.SetRiFields(settings.ri);
        hitLimit = request.options.singlePass != 0 ? hitsOfSinglePass : hitsAfterPresearch;
        AttachScoreArrays();
    }

    // With two passes each gets half of the progress range; a single pass gets the whole. False
    // means that a pass failed, and the result is then not to be used.
    bool Run(const ProgressRange& progress) {
        const bool twoPasses = request.options.singlePass == 0;
        request.ReportTo(twoPasses ? progress.Part(0, 1, 2) : progress);
        AnnounceColumns();
        if (!FirstPass(progress.window != nullptr))
            return false;
        if (twoPasses) {
            request.SetProgressRange(progress.Part(1, 2, 2));
            if (!SecondPass())
                return false;
        }
        CollectHits();
        return request.options.glycanScoreKind == 0 || AddGlycanScores();
    }

private:
    // The pointer is good until the array is next resized. New elements start at zero, so a slot
    // that the engine leaves alone reads as 0.
    template <typename T>
    static T* Allocate(std::vector<T>& array, int size = hitCapacity::search) {
        array.resize(size);
        return array.data();
    }

    void AttachScoreArrays() {
        using Type = EngineSearchOptions::Type;
        request.firstScores = Allocate(matches);
        request.secondScores = Allocate(reverseMatches);
        request.compoundSets = Allocate(compoundSets);
        request.numbers = &request.result.comparedCount;
        const int type = request.options.type;
        // Where this array is not attached it stays empty, which `ScoresOf` reports as
        // `noProbability`.
        if (request.options.reverseBits == 0 && type != Type::simple && type != Type::hybrid &&
            type != Type::neutralLoss)
            request.probabilities = Allocate(probabilities);
        if (request.options.glycanScoreKind != 0) {
            // Element 0 is the head, which tells the engine the capacity, and hit n is in element
            // n + 1: a limit of 100 takes 101 elements.
            request.resultBlock = Allocate(glycanBlock, hitLimit + 1);
            glycanBlock.front().capacity = hitLimit;
        }
    }

    void AnnounceColumns() {
        std::vector<ExtraHitColumn>& columns = request.result.extraColumns;
        columns.resize(EngineRequest::resultColumnCount);
        // A failure here does not stop the search: no value array is attached, and the hits simply
        // carry no extra values.
        if (!request.Succeeds(EngineOp::StartSpectrumSearch))
            return;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            columns[i] = {request.columnCodes[i] + EngineRequest::columnCodeBase,
                          FromCp1252(FieldText(request.columnTitles[i]))};
            // A column without a title gets no array, and later steps recognise an unused column
            // by its empty vector.
            if (!columns[i].title.isEmpty())
                request.columnValues[i] = Allocate(columnValues[i]);
        }
    }

    // Belongs before the pass that delivers the final hits: the first when the presearch is off,
    // otherwise the second.
    void PrepareAnnotations() {
        if (!IsHybrid(options.type))
            return;
        PrepareHybridSearch(request, options);
        annotationsPerHit = std::max(options.massForm, 0);
        // The size is in bytes for one hit, and is passed negated. With a `massForm` of 3 and a
        // limit of 100, `annotations` holds 300 records, and those of hit 2 are records 6 to 8.
        request.annotationSize = -annotationsPerHit * static_cast<int>(sizeof(HybridAnnotation));
        request.output = Allocate(annotations, annotationsPerHit * hitLimit);
    }

    bool FirstPass(bool warnOfOverflow) {
        // With two passes the limit is left for `SecondPass` to set, so that it does not cut the
        // candidates of the presearch.
        if (request.options.singlePass != 0)
            request.hitLimit = hitLimit;
        if (options.presearch == PresearchMode::Off)
            PrepareAnnotations();
        const bool byMass = options.presearch == PresearchMode::ByMass;
        if (byMass)
            request.SetNumber(options.presearchMass);
        const std::int32_t outcome = request.Run(byMass ? EngineOp::SearchByNominalMass : EngineOp::SearchSpectrum);
        // Without a progress window, too many similar spectra count as success without going
        // through `SearchSucceededOrOverflowed`.
        return (outcome == engineResult::tooManySimilarSpectra && !warnOfOverflow) ||
               SearchSucceededOrOverflowed(request, outcome);
    }

    bool SecondPass() {
        request.hitLimit = hitLimit;
        PrepareAnnotations();
        return SearchSucceeded(request, request.Run(EngineOp::RetrieveHits));
    }

    void CollectHits() {
        CSearchResult& result = request.result;
        result.inLibraryCount = request.inLibrary;
        // `AddGlycanScores` later uses this clamped count as its own limit.
        request.hitCount = std::min<int>(request.hitCount, hitLimit);
        for (std::size_t hit = 0; hit < hits.Entries().size(); ++hit) {
            // A hit that shares nothing with the unknown either way tells nothing, unless the user asked for the
            // spectra of a compound by its key.
            if (matches[hit] == 0 && reverseMatches[hit] == 0 && request.options.inchiKeyPresearch == 0)
                continue;
            // Hits and scores are appended together to stay in step. After a skipped hit their
            // index falls behind the engine's: if hit 1 is dropped, hit 2 becomes result 1.
            // `ScoresOf` therefore takes the engine's index.
            result.hits.push_back(SpectrumLocator::FromEngine(hits.Entries()[hit]));
            result.scores.push_back(ScoresOf(hit));
        }
    }

    HitScoreRecord ScoresOf(std::size_t hit) const {
        HitScoreRecord scores{.match = std::min(matches[hit], engine::perfectScore),
                              .reverseMatch = std::min(reverseMatches[hit], engine::perfectScore),
                              .probability = probabilities.empty() ? HitScoreRecord::noProbability : probabilities[hit],
                              .compoundSet = compoundSets[hit]};
        for (std::size_t column = 0; column < columnValues.size(); ++column) {
            if (!columnValues[column].empty())
                scores.extraValues[column] = columnValues[column][hit];
        }
        if (!glycanBlock.empty()) {
            const auto& counts = glycanBlock[hit + 1].counts;
            // The engine's counts are swapped within each pair: 10, 11, 12, 13 become 11, 10, 13,
            // 12.
            scores.peakStatisticsA = {counts[1], counts[0], counts[3], counts[2]};
            scores.peakStatisticsB = {counts[5], counts[4], counts[7], counts[6]};
        }
        // Comes last, because `HybridHitOf` reads the extra values filled in above.
        if (annotationsPerHit > 0)
            scores.texts = FormatHybridAnnotations(HybridHitOf(hit, scores));
        return scores;
    }

    HybridHit HybridHitOf(std::size_t hit, const HitScoreRecord& scores) const {
        HybridHit hybrid{.records = std::span(annotations).subspan(hit * annotationsPerHit, annotationsPerHit),
                         .isEi = request.options.type == EngineSearchOptions::Type::hybridDone};
        if (request.hybridReference)
            std::copy_n(request.hybridReference.Get(), hybrid.references.size(), hybrid.references.begin());
        for (std::size_t column = 0; column < columnValues.size(); ++column) {
            if (columnValues[column].empty())
                continue;
            const float value = scores.extraValues[column];
            const auto whole = [&] { return static_cast<int>(value); };
            switch (request.result.extraColumns[column].code) {
                case hybridColumn::massDifference: hybrid.massDifference = value; break;
                // The mask keeps just the index bits of the word. `riDifference` below goes
                // unmasked, since a mask would spoil a negative difference.
                case hybridColumn::libraryRi: hybrid.libraryRi = whole() & RetentionIndexWord::maxValue; break;
                case hybridColumn::predictedRi: hybrid.predictedRi = whole() & RetentionIndexWord::maxValue; break;
                case hybridColumn::riDifference: hybrid.riDifference = whole(); break;
                default: break;
            }
        }
        return hybrid;
    }

    /// Scores the same hits by the two kinds that are not the main one.
    bool AddGlycanScores() {
        CSearchResult& result = request.result;
        // Matching goes by identity, not position, because `CollectHits` may have dropped hits and
        // a rescoring may return them in another order. The pointers stay valid as long as nothing
        // is added to `result.scores`.
        std::unordered_map<std::uint64_t, HitScoreRecord*> records;
        for (std::size_t i = 0; i < result.hits.size(); ++i)
            records[result.hits[i].Identity()] = &result.scores[i];

        // Kept aside because the loop overwrites the option.
        const int mainKind = request.options.glycanScoreKind;
        request.mode = requestMode::rescoreHits;
        request.hitLimit = request.hitCount;
        request.constraints = nullptr;
        request.options.singlePass = 0;
        // The other kinds fill `score4` and then `score5` in ascending order: with main kind 2,
        // kind 1 goes to `score4` and kind 3 to `score5`.
        auto field = &HitScoreRecord::score4;
        for (std::uint8_t kind = 1; kind <= glycanScoreKinds && !records.empty(); ++kind) {
            if (kind == mainKind)
                continue;
            request.options.glycanScoreKind = kind;
            request.resultBlock = kind == glycanScoreKinds ? glycanBlock.data() : nullptr;
            if (!SearchSucceeded(request, request.Run(EngineOp::RetrieveHits)))
                return false;
            const std::vector<SpectrumLocator> rescored = hits.Locators();
            for (std::size_t hit = 0; hit < rescored.size(); ++hit) {
                // `matches` now holds the scores of this kind; the main ones were copied out by
                // `CollectHits`. A hit dropped there has no record and is passed over.
                if (const auto record = records.find(rescored[hit].Identity()); record != records.end())
                    record->second->*field = std::min(matches[hit], engine::perfectScore);
            }
            field = &HitScoreRecord::score5;
        }
        return true;
    }

    SearchRequest& request;
    const CSearchOptions& options;
    const OwnedSpectrumBuffer queryBuffer;
    const HitBuffer hits;
    int hitLimit = 0;
    // Stays 0 unless the search is hybrid and asks for annotations, and then no texts are
    // formatted.
    int annotationsPerHit = 0;
    std::vector<std::int32_t> matches;
    std::vector<std::int32_t> reverseMatches;
    std::vector<std::int32_t> probabilities;
    std::vector<std::int16_t> compoundSets;
    std::array<std::vector<float>, EngineRequest::resultColumnCount> columnValues;
    std::vector<GlycanRecord> glycanBlock;
    std::vector<HybridAnnotation> annotations;
};

/// A `HybridMatchBlock` with the room that follows its head.
class MatchBlock {
public:
    explicit MatchBlock(int peaks) {
        const int size = peaks * HybridMatchBlock::bytesPerPeak + HybridMatchBlock::fixedBytes;
        // The division rounds down, so one more element makes sure of at least `size` bytes: 250
        // bytes with a 100-byte head would take 3 elements. Ten peaks allow 21 rows.
        storage.resize(size / sizeof(HybridMatchBlock) + 1);
        storage.front() = {.size = size, .rowCapacity = 2 * peaks + 1};
    }

    HybridMatchBlock* Head() { return storage.data(); }

    std::vector<HybridMatchRow> Rows() const {
        const HybridMatchBlock& head = storage.front();
        // The engine's count is held within the capacity, so that a negative or excessive one
        // cannot lead past the block. The texts are converted into strings of their own, so the
        // rows outlive the block.
        const auto count = static_cast<std::size_t>(std::clamp<int>(head.rowCount, 0, head.rowCapacity));
        const std::span<const PackedInt32> values(head.values.Get(), count);
        const std::span<const std::int8_t> codes(head.codes.Get(), count);
        const std::span<const PackedInt32> textOffsets(head.textOffsets.Get(), count);
        std::vector<HybridMatchRow> rows;
        rows.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            rows.push_back({values[i], codes[i], FromCp1252(head.texts + textOffsets[i])});
        return rows;
    }

private:
    std::vector<HybridMatchBlock> storage;
};

}  // namespace

std::optional<CSearchResult> SearchLibrary(const CSearchEngine& engine, const CSpectrum& query,
                                           ProgressRange progress) {
    const auto request = SearchRequest::Prepare(engine, SearchKind::Spectrum);
    if (!request || !SpectrumSearch(*request, query, engine.Settings()).Run(progress))
        return std::nullopt;
    CSearchResult& result = request->result;
    result.title = query->name;
    result.query = query;
    result.options = engine.Settings().search;
    result.riSettings = engine.Settings().ri;
    // `result` is a reference into the request, so without the move the whole result would be
    // copied.
    return std::move(result);
}

SpectrumComparison CompareSpectra(const SearchSettings& settings, const CSpectrum& unknown,
                                  const CSpectrum& reference) {
    const CSearchOptions& options = settings.search;
    const OwnedSpectrumBuffer first = MakeBuffer(unknown);
    const OwnedSpectrumBuffer second = MakeBuffer(reference);
    std::int32_t match = 0;
    std::int32_t secondFactor = 0;
    std::int32_t rankingScore = 0;
    Request request;
    SetSearchOptions(request, *first, options);
    request.SetRiFields(settings.ri);
    request.spectrum = first.Get();
    request.secondSpectrum = second.Get();
    request.firstScores = &match;
    request.secondScores = &secondFactor;
    request.probabilities = &rankingScore;

    const int nominalPeaks = options.type == SearchType::Hybrid ? second->peakCount.Get() : 0;
    // Room is made for the larger of the two peak lists: with 30 annotated and 80 nominal peaks, a
    // `SearchType::Hybrid` comparison gets 80, another hybrid type 30. Other types get a block for
    // 0 peaks, which the engine is not given and which yields no rows.
    MatchBlock block(IsHybrid(options.type) ? std::max<int>(second->annotated.count, nominalPeaks) : 0);
    if (IsHybrid(options.type))
        request.matchBlock = block.Head();
    // On failure the scores keep their defaults, but the type and ranking are still filled in.
    if (!request.Succeeds(EngineOp::CompareSpectra))
        return {.type = options.type, .ranking = options.scoring};
    return {std::min(match, engine::perfectScore),
            std::min(secondFactor, engine::perfectScore),
            block.Rows(),
            options.type,
            options.scoring,
            std::min(rankingScore, engine::perfectScore)};
}

}  // namespace zarnms
