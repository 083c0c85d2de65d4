/*
 * Drives a running engine from tests through one request block, the way a host program would.
 * Constructing a client starts the engine on a library folder and selects the libraries found
 * there. Prepare rebuilds the request around arrays that the client owns, Search then makes the
 * two or three calls that a search takes, and Column finds a result column by its title. The
 * request holds raw pointers into those arrays, so they must keep their size while it is in use,
 * and a later call may write over the results of an earlier one.
 */
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/fixed_text.h"
#include "engine/api/engine_call.h"
#include "engine/api/owned_spectrum_buffer.h"
#include "engine/api/result_blocks.h"
#include "engine/api/spectrum_conversion.h"
#include "engine/running_engine.h"
#include "support/temp_folder.h"

namespace zarnms::test {

/// The search options of a new profile, as the program sends them.
inline EngineSearchOptions DefaultSearchRegion(std::int32_t type = EngineSearchOptions::Type::normal) {
    using Region = EngineSearchOptions;
    // Fields not set below stay zero. For types other than tandem that includes singlePass, which
    // sends Search down its two-pass path.
    Region region{};
    region.type = type;
    region.minimumAbundance = 1;
    region.minimumMass = 1;
    region.ignorePrecursor = 1;
    region.ignoredPrecursorTolerance = 160;
    region.precursorTolerance = 2000;
    region.riFieldsSet = 1;
    region.riBits =
        Region::RiBit::semiStandardNonPolar | Region::RiBit::useOtherNonPolar | Region::RiBit::useUnspecified;
    region.riWindow = 20;
    region.riPenalty = 10;
    if (type == Region::Type::tandem) {
        region.ionTolerance = 4000;
        region.tandemBits =
            Region::TandemBit::noPeptideScoring | Region::TandemBit::precursorInPpm | Region::TandemBit::ionsInPpm;
        region.tandemPresearchBits = Region::TandemPresearchBit::byPrecursor | Region::TandemPresearchBit::on;
        region.singlePass = 1;
    }
    return region;
}

/// Starts the engine on the libraries of a folder and sends it spectrum searches the way the program does.
class SearchClient {
public:
    explicit SearchClient(const std::filesystem::path& libraryFolder) : running(libraryFolder, workFolder.Path()) {
        selection.count = static_cast<std::int32_t>(engine::GetLibraryInfo(libraryFolder).size());
        // Selects the libraries by position: with two of them, count is 2 and the indexes are 0
        // and 1.
        for (int i = 0; i < selection.count; ++i)
            selection.indexes[i] = i;
    }

    std::int32_t Call(EngineOp op) {
        request.op = op;
        return EngineCall(&request, op);
    }

    /// A new request about this spectrum, with the arrays of this client.
    void Prepare(const formats::Spectrum& unknown, const EngineSearchOptions& options) {
        engine::WriteSpectrumBuffer(unknown, *buffer);
        // Clears what the previous call left, such as constraints, mode, secondSpectrum and
        // matchBlock. Callers that need those fields must therefore set them after Prepare.
        request = {};
        request.selection = selection;
        request.spectrum = buffer.Get();
        request.options = options;
        request.progress = progress;
        request.hits = hits.data();
        request.hitCapacity = request.hitLimit = hitCapacity::search;
        request.firstScores = first.data();
        request.secondScores = second.data();
        request.probabilities = probabilities.data();
        request.compoundSets = compoundSets.data();
        request.resultBlock = glycans.data();
        // Entry 0 is a header that carries the capacity; the record of the first hit is at index
        // 1.
        glycans[0].capacity = hitCapacity::search;
        for (std::size_t i = 0; i < columns.size(); ++i)
            request.columnValues[i] = columns[i].data();
    }

    /// The number of hits, or the result code of a failure.
    int Search(const formats::Spectrum& unknown, const EngineSearchOptions& options,
               const EngineConstraintBlock* constraints = nullptr, int presearchMass = 0) {
        Prepare(unknown, options);
        Call(EngineOp::StartSpectrumSearch);
        // In two passes, a presearch comes first and RetrieveHits then delivers the list. In a
        // single pass, SearchSpectrum does both and presearchMass is not used.
        if (!options.singlePass) {
            // The mass travels as decimal text, so 154 is sent as "154". With zero or less, the
            // text is empty and SearchSpectrum runs instead of SearchByNominalMass.
            SetFieldText(request.text, presearchMass > 0 ? std::to_string(presearchMass) : "");
            if (const int result = Call(presearchMass > 0 ? EngineOp::SearchByNominalMass : EngineOp::SearchSpectrum))
                return result;
        }
        // Set after the presearch, so in two passes the constraints reach the engine with
        // RetrieveHits.
        request.constraints = constraints;
        request.hitLimit = options.singlePass ? 400 : 100;
        // The cast comes before the minus sign because sizeof is unsigned and negating it directly
        // would wrap around.
        request.annotationSize = -static_cast<int>(sizeof(HybridAnnotation));
        request.output = annotations.data();
        const int result = Call(options.singlePass ? EngineOp::SearchSpectrum : EngineOp::RetrieveHits);
        return result == engineResult::ok ? request.hitCount.Get() : result;
    }

    /// A hit's value in the announced column of this title.
    float Column(std::string_view title, int hit) const {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (FieldText(request.columnTitles[i]) == title)
                return columns[i][hit];
        }
        throw Error("The search has no column {}.", title);
    }

    template <typename T>
    static std::vector<T> PerHit() {
        // One element more than the capacity, which leaves room for a header entry like that of
        // glycans.
        return std::vector<T>(hitCapacity::search + 1);
    }

    LibrarySelectionBlock selection{};
    EngineProgressCallback progress = nullptr;
    EngineRequest request{};
    std::vector<EngineHitEntry> hits = PerHit<EngineHitEntry>();
    std::vector<std::int32_t> first = PerHit<std::int32_t>();
    std::vector<std::int32_t> second = first;
    std::vector<std::int32_t> probabilities = first;
    std::vector<std::int16_t> compoundSets = PerHit<std::int16_t>();
    std::vector<HybridAnnotation> annotations = PerHit<HybridAnnotation>();
    std::vector<GlycanRecord> glycans = PerHit<GlycanRecord>();

private:
    // Declared before running because members are built in this order and destroyed in reverse:
    // the folder exists before the engine starts and outlasts it.
    TempFolder workFolder;
    RunningEngine running;
    OwnedSpectrumBuffer buffer;
    // The braces mean resultColumnCount copies of one column, not a list of two, since a count
    // does not convert implicitly to a vector.
    std::vector<std::vector<float>> columns{EngineRequest::resultColumnCount, PerHit<float>()};
};

}  // namespace zarnms::test
