#include <algorithm>
#include <optional>

#include "engine/api/constraint_conversion.h"
#include "engine/api/request_access.h"
#include "engine/api/request_block.h"
#include "engine/api/result_blocks.h"
#include "engine/api/search_conversion.h"
#include "engine/api/spectrum_conversion.h"
#include "engine/constraints/constraint_filter.h"
#include "engine/operation_progress.h"
#include "engine/search/indexes/search_indexes.h"
#include "engine/search/retention.h"
#include "engine/search/searcher.h"

namespace zarnms::engine {
namespace {

/// The searcher of the last search. Making one reads the spectra that are newer than the indexes.
class SearcherCache {
public:
    const Searcher& Open(const EngineState& state, std::span<const SelectedLibrary> selected, SearchType type,
                         Progress& progress) {
        // The searcher holds rows of each library's catalogue, which a change that failed lets go of with the
        // revision unchanged, and the mapped indexes that the last search found sound, which another program may have
        // cut short in place since.
        const auto isUnchanged = [](const Source& source, const SelectedLibrary& now) {
            return source.library.lock().get() == now.library && source.revision == now.library->Revision() &&
                   source.generation == now.library->Generation();
        };
        if (!searcher || accurate != IsAccurate(type) || !std::ranges::equal(sources, selected, isUnchanged)) {
            searcher.reset();
            sources.clear();
            std::vector<const Library*> libraries;
            for (const auto [index, library] : selected) {
                sources.push_back({state.libraries[index], library->Revision(), library->Generation()});
                libraries.push_back(library);
            }
            accurate = IsAccurate(type);
            searcher.emplace(libraries, type, progress);
        }
        return *searcher;
    }

    void Forget() {
        searcher.reset();
        sources.clear();
    }

private:
    struct Source {
        std::weak_ptr<const Library> library;
        std::int64_t revision = 0;
        std::int64_t generation = 0;
    };

    std::vector<Source> sources;
    bool accurate = false;
    std::optional<Searcher> searcher;
};

formats::Spectrum SpectrumAt(const EngineSpectrumBuffer* buffer) {
    return ReadSpectrumBuffer(Required(buffer));
}

/// A search request in typed form, and the way back into the request.
class SearchCall {
public:
    SearchCall(EngineState& state, EngineRequest& request)
        : request(request),
          progress(request),
          selected(SelectedLibraries(state, request)),
          unknown(SpectrumAt(request.spectrum)),
          options(ReadSearchOptions(request)),
          searcher(state.Part<SearcherCache>().Open(state, selected, options.type, progress)) {}

    /// Leaves the candidates in the hit buffer, for `RankCandidates`.
    Result Presearch() {
        options.hitLimit = std::min<int>(options.hitLimit, request.hitCapacity);
        return WriteLocations(searcher.Presearch({unknown, options}, std::max<int>(request.hitCapacity, 0), progress));
    }

    Result Search() { return Write(searcher.Search(ConstrainedQuery(), progress)); }
    Result RankCandidates() { return Write(searcher.Rank(ConstrainedQuery(), ReadLocations(), progress)); }

    /// Replaces the two scores of each hit, and nothing else.
    Result Rescore() {
        for (int i = 0; const Hit& hit : searcher.Score({unknown, options}, ReadLocations())) {
            (&Required(request.firstScores.Get()))[i] = hit.scores.match;
            (&Required(request.secondScores.Get()))[i++] = SecondScore(hit.scores, options.type);
        }
        return Result::Ok;
    }

private:
    Query ConstrainedQuery() {
        options.hitLimit =
            std::min<int>(request.hitLimit > 0 ? request.hitLimit.Get() : options.hitLimit, request.hitCapacity);
        if (request.constraints == nullptr)
            return {unknown, options};
        const Constraints constraints = ReadConstraintBlock(request.constraints);
        for (const SelectedLibrary& each : selected)
            filters.emplace_back(constraints, *each.library, progress);
        return {unknown, options, [this](HitLocation hit) { return filters[hit.library].Accepts(hit.number); }};
    }

    std::vector<HitLocation> ReadLocations() const {
        const std::vector<SpectrumRef> hits = ReadHits(request);
        std::vector<HitLocation> locations;
        locations.reserve(hits.size());
        for (const SpectrumRef hit : hits) {
            const auto library = std::ranges::find(selected, hit.library, &SelectedLibrary::index);
            if (library == selected.end())
                throw ResultError(Result::BadRequest);
            locations.push_back({static_cast<int>(library - selected.begin()), hit.number});
        }
        return locations;
    }

    Result WriteLocations(std::span<const HitLocation> locations) {
        std::vector<SpectrumRef> hits;
        hits.reserve(locations.size());
        for (const HitLocation location : locations)
            hits.push_back({selected[location.library].index, location.number});
        return WriteHits(request, hits);
    }

    Result Write(const SearchResult& result) {
        WriteHitValues(result, options.type, request);
        if (options.type == SearchType::Hybrid)
            request.options.type = EngineSearchOptions::Type::hybridDone;
        std::vector<HitLocation> locations(result.hits.size());
        std::ranges::transform(result.hits, locations.begin(), &Hit::location);
        return WriteLocations(locations);
    }

    EngineRequest& request;
    RequestProgress progress;
    std::vector<SelectedLibrary> selected;
    formats::Spectrum unknown;
    SearchOptions options;
    const Searcher& searcher;
    std::vector<ConstraintFilter> filters;
};

Result StartSpectrumSearch(EngineState& /*state*/, EngineRequest& request) {
    AnnounceResultColumns(ReadSearchOptions(request).type, request);
    return Result::Ok;
}

/// A search that fails may have found a damaged block in an index of the searcher, which the library builds anew when
/// it next opens that index: the next search makes a searcher of its own, rather than failing on the same block until
/// the library changes. A cancelled one leaves the searcher sound.
template <typename Work>
Result ForgettingTheSearcherOnFailure(EngineState& state, Work work) {
    try {
        return work();
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        state.Part<SearcherCache>().Forget();
        throw;
    }
}

Result SearchSpectrum(EngineState& state, EngineRequest& request) {
    request.hitCount = 0;
    return ForgettingTheSearcherOnFailure(state, [&] {
        SearchCall call(state, request);
        return request.options.singlePass ? call.Search() : call.Presearch();
    });
}

Result RetrieveHits(EngineState& state, EngineRequest& request) {
    try {
        return ForgettingTheSearcherOnFailure(state, [&] {
            SearchCall call(state, request);
            return request.mode == requestMode::rescoreHits ? call.Rescore() : call.RankCandidates();
        });
    } catch (...) {
        // Candidates without scores must not be taken for hits.
        request.hitCount = 0;
        throw;
    }
}

Result CompareSpectra(EngineState& /*state*/, EngineRequest& request) {
    const SearchOptions options = ReadSearchOptions(request);
    const Comparison comparison = Compare(SpectrumAt(request.spectrum), SpectrumAt(request.secondSpectrum), options);
    Required(request.firstScores.Get()) = comparison.scores.match;
    Required(request.secondScores.Get()) = SecondScore(comparison.scores, options.type);
    if (std::int32_t* ranked = request.probabilities.Get())
        *ranked = RankingScore(comparison.scores, options.ranking);
    if (auto* block = static_cast<HybridMatchBlock*>(request.matchBlock.Get()))
        WriteShiftRows(comparison.shifts, *block);
    return Result::Ok;
}

Result ScoreWithRetentionIndex(EngineState& /*state*/, EngineRequest& request) {
    Summary summary;
    SummarizeRetention(SpectrumAt(request.spectrum), summary);
    request.mode = ChooseRetentionIndex(summary, ReadRetentionOptions(request.options)).value;
    return Result::Ok;
}

}  // namespace

OperationTable SearchOperations() {
    return {
        {EngineOp::StartSpectrumSearch, StartSpectrumSearch},
        {EngineOp::SearchSpectrum, SearchSpectrum},
        {EngineOp::RetrieveHits, RetrieveHits},
        {EngineOp::CompareSpectra, CompareSpectra},
        {EngineOp::ScoreWithRetentionIndex, ScoreWithRetentionIndex},
        {EngineOp::IndexHybrid, RebuildIndexes<nominalPeakIndex, mzColumnIndex, lossColumnIndex>},
    };
}

}  // namespace zarnms::engine
