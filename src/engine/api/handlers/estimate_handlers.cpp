/*
 * Answers requests for estimates drawn from a spectrum, a formula or a hit list, and brings the
 * structure indexes of selected libraries up to date. Each handler reads its input from the
 * request, calls an estimator and writes the answer back into the request or into the caller's
 * AnalysisBlock. Where an estimator has nothing to offer, the handler returns NotFound. The
 * handlers that work from hits share one step that pairs them with their scores and drops those of
 * closed libraries.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "base/fixed_text.h"
#include "chem/formula.h"
#include "engine/api/request_access.h"
#include "engine/api/request_block.h"
#include "engine/api/result_blocks.h"
#include "engine/api/spectrum_buffer.h"
#include "engine/api/spectrum_conversion.h"
#include "engine/databases/structure_index.h"
#include "engine/estimates/chlorine_bromine.h"
#include "engine/estimates/molecular_weight.h"
#include "engine/estimates/substructures.h"

namespace zarnms::engine {
namespace {

std::vector<formats::Peak> QueryPeaks(const EngineRequest& request) {
    return ReadSpectrumBuffer(Required(request.spectrum.Get())).peaks;
}

// The cast checks no type, so an operation that calls this relies on the request carrying an
// AnalysisBlock.
AnalysisBlock& ResultBlock(const EngineRequest& request) {
    return Required(static_cast<AnalysisBlock*>(request.resultBlock.Get()));
}

/// An estimate is never shown as certain.
constexpr int mostPercent = 99;

// Rounds to the nearest whole percent before capping: 0.874 gives 87, while 0.997 rounds to 100
// and comes out as 99.
int Percent(double probability) {
    return std::min(mostPercent, static_cast<int>(std::lround(100 * probability)));
}

/// Those of the request's hits that lie in an open library.
std::vector<ScoredHit> ScoredHits(const EngineState& state, const EngineRequest& request) {
    std::vector<ScoredHit> scored;
    const std::vector<SpectrumRef> hits = ReadHits(request);
    for (std::size_t i = 0; i < hits.size(); ++i) {
        // Scores run parallel to the hits as the request lists them, so the score is taken at i,
        // not at the position in the shortened result.
        if (const Library* library = state.FindLibrary(hits[i].library))
            scored.push_back({library, hits[i].number, (&Required(request.firstScores.Get()))[i]});
    }
    return scored;
}

Result WeightFromSpectrum(EngineState&, EngineRequest& request) {
    request.nominalMass = EstimateMolecularWeight(QueryPeaks(request));
    // A mass of zero or less stands for no estimate.
    return request.nominalMass > 0 ? Result::Ok : Result::NotFound;
}

Result FormulaMass(EngineState&, EngineRequest& request) {
    const auto formula = chem::Formula::Parse(RequestText(request));
    if (!formula)
        return Result::BadRequest;
    request.nominalMass = formula->NominalMass();
    return Result::Ok;
}

Result WeightsFromHits(EngineState& state, EngineRequest& request) {
    constexpr double tenthsOfPercent = 1000;
    // Less would be shown as 0%.
    constexpr double worthListing = 0.005;
    AnalysisBlock& block = ResultBlock(request);
    const auto candidates = MolecularWeightsFromHits(QueryPeaks(request), ScoredHits(state, request));
    for (int i = 0; i < AnalysisBlock::weightCandidates && i < std::ssize(candidates); ++i) {
        // The first candidate is listed however improbable it is; after it, the first one below
        // the limit ends the list.
        if (i > 0 && candidates[i].probability < worthListing)
            break;
        block.weights[i] = candidates[i].nominalMass;
        // Written in tenths of a percent, cut rather than rounded: 0.1234 becomes 123, and
        // anything above 0.99 becomes 990.
        block.weightProbabilities[i] =
            static_cast<int>(std::min(mostPercent / 100.0, candidates[i].probability) * tenthsOfPercent);
    }
    return candidates.empty() ? Result::NotFound : Result::Ok;
}

Result IdentifySubstructures(EngineState& state, EngineRequest& request) {
    AnalysisBlock& block = ResultBlock(request);
    // Slots of libraries that are not open are null, so each is tested before its kind is asked.
    // Without an open main library the estimator gets null.
    const auto main = std::ranges::find_if(
        state.libraries, [](const auto& library) { return library && library->Kind() == LibraryKind::Main; });
    const std::vector<double> probabilities =
        SubstructureProbabilities(ScoredHits(state, request), main == state.libraries.end() ? nullptr : main->get());
    // The sign tells presence from absence and the size how sure that is: 0.8 is written as 80,
    // 0.3 as -70. The size is at least 50, so 0 is not an answer.
    for (int i = 0; i < AnalysisBlock::substructureCount && i < std::ssize(probabilities); ++i)
        block.substructures[i] = probabilities[i] >= 0.5 ? Percent(probabilities[i]) : -Percent(1 - probabilities[i]);
    return probabilities.empty() ? Result::NotFound : Result::Ok;
}

Result ChlorineBromine(EngineState&, EngineRequest& request) {
    AnalysisBlock& block = ResultBlock(request);
    const std::optional<HalogenEstimate> estimate = EstimateHalogens(QueryPeaks(request));
    if (!estimate) {
        // -1 marks that there is no estimate, since 0 is a percentage that an estimate can give.
        block.chlorinePresence = -1;
        block.brominePresence = -1;
        return Result::NotFound;
    }
    block.chlorine = estimate->halogens.chlorine;
    block.bromine = estimate->halogens.bromine;
    block.probability = Percent(estimate->probability);
    block.chlorinePresence = Percent(estimate->chlorinePresence);
    block.brominePresence = Percent(estimate->brominePresence);
    // Clusters beyond the block's room for texts are dropped, and the count written here also
    // bounds the loop below.
    block.textCount = std::min(AnalysisBlock::maxTexts, static_cast<int>(estimate->clusters.size()));
    for (int i = 0; i < block.textCount; ++i) {
        const auto& [mz, halogens] = estimate->clusters[i];
        SetFieldText(block.texts[i],
                     fmt::format("Cluster at m/z {}: Cl={}, Br={}", mz, halogens.chlorine, halogens.bromine));
    }
    return Result::Ok;
}

Result UpdateStructureIndexes(EngineState& state, EngineRequest& request) {
    const std::vector<SelectedLibrary> selected = SelectedLibraries(state, request);
    RequestProgress progress(request);
    Result result = Result::Ok;
    for (std::size_t i = 0; i < selected.size(); ++i) {
        ProgressStage stage(progress, i, selected.size());
        try {
            UpdateStructureIndex(*selected[i].library, stage);
        } catch (const Cancelled&) {
            // Passed on before the handler for Error, so that cancelling ends the whole run
            // instead of moving on to the next library.
            throw;
        } catch (const Error& error) {
            // Why, such as a full disk, which no result code could tell; the other libraries are brought up to date.
            if (result == Result::Ok)
                SetReason(request, error);
            // Set only after the test above, which thereby keeps the reason of the first library
            // that failed.
            result = Result::Failed;
        }
    }
    return result;
}

}  // namespace

OperationTable EstimateOperations() {
    return {
        {EngineOp::EstimateMolecularWeight, WeightFromSpectrum},
        {EngineOp::FormulaMass, FormulaMass},
        {EngineOp::AnalyzeHitList, WeightsFromHits},
        {EngineOp::SubstructureProbabilities, IdentifySubstructures},
        {EngineOp::ChlorineBromine, ChlorineBromine},
        {EngineOp::UpdateStructureIndexes, UpdateStructureIndexes},
    };
}

}  // namespace zarnms::engine
