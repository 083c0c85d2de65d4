/*
 * Ranks library structures by their likeness to a query molecule, and gives access to the
 * structure groups and the weights that the likeness search uses. A search picks the libraries
 * that have structure vectors, gathers candidates from one after another, ranks them all together,
 * and then has them looked up and filtered into hits. Candidates carry the index of their library
 * in the caller's list, so that list must not change between the choice of the libraries and the
 * lookup. The group functions turn the engine's vectors into pairs of group and count for the rest
 * of the program.
 */
#include "common/engine_client/structure_queries.h"

#include <algorithm>
#include <unordered_map>

#include "base/files.h"
#include "common/engine_client/prepared_molecule.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/search_request.h"
#include "common/engine_client/spectrum_access.h"
#include "engine/api/request_access.h"
#include "engine/databases/structure_search.h"
#include "engine/search/hit.h"
#include "platform/messages.h"
#include "platform/progress.h"

namespace zarnms {

namespace {

using engine::StructureCandidate;

// The same limit goes to both engine searches of a library, to the ranked list and to the hit
// buffer, so a list that `Rank` has cut fits the buffer.
constexpr int maxCandidates = 400;
constexpr double weightUnits = 10000;

struct RankedCandidate {
    int library = 0;
    int id = 0;
    int dotProduct = 0;
    int distance = 0;
};

/// The engine's view of a part of the progress window's scale.
class EngineProgressTo {
public:
    explicit EngineProgressTo(const ProgressRange& range) { request.ReportTo(range); }
    // The reference is good only while this object lives. As a temporary in a call's arguments it
    // lasts until that call has returned.
    engine::Progress& Get() { return progress; }

private:
    // Must stay ahead of the progress, which is built from it: members are built in the order of
    // their declaration.
    Request request;
    engine::RequestProgress progress{request};
};

// Starts from the list's order for structure searches, then drops replicate libraries and those
// whose folder lacks the vector file. What is left are indices into the library list, not entries.
std::vector<int> SearchableLibraries(const CLibraryList& libraries) {
    std::vector<int> order = libraries.SearchOrder(SearchKind::Structure);
    std::erase_if(order, [&](int index) {
        return libraries[index].kind == LibraryKind::Replicates ||
               !FindIgnoringCase(ToPath(libraries[index].folder), engine::structureVectorFile);
    });
    return order;
}

/// The homologues, then the other similar structures.
std::vector<StructureCandidate> CollectStructureCandidates(const LibraryEntry& library, const chem::Molecule& molecule,
                                                           const CSearchOptions& options,
                                                           std::span<const float> weights,
                                                           const ProgressRange& progress) {
    // Below the type of search, above the spectrum searched.
    constexpr ProgressLine libraryLine = ProgressLine::Second;
    if (progress.window != nullptr)
        progress.window->SetString(libraryLine, library.name);
    const fs::path folder = ToPath(library.folder);
    std::vector<StructureCandidate> homologues;
    // Without homologues the first quarter of the progress range goes unused, and the group search
    // still starts at its second quarter.
    if (options.showHomologues)
        homologues =
            engine::GetHomologID(folder, molecule, maxCandidates, EngineProgressTo(progress.Part(0, 1, 4)).Get());

    const engine::GroupSimilarityQuery query{options.sortMode == StructureSortMode::Distance, maxCandidates,
                                             options.matchRings, options.matchClusters};
    auto similar =
        engine::GetSpaceGroupID(folder, molecule, weights, query, EngineProgressTo(progress.Part(1, 4, 4)).Get());
    // A homologue may turn up among the similar structures too. The entry from the homologue
    // search is the one kept, so no structure of this library is ranked twice on that account.
    std::erase_if(similar, [&](const StructureCandidate& candidate) {
        return std::ranges::find(homologues, candidate.id, &StructureCandidate::id) != homologues.end();
    });
    // The homologues go in front, and the stable sort in `Rank` keeps them there among candidates
    // with equal scores.
    similar.insert(similar.begin(), homologues.begin(), homologues.end());
    return similar;
}

// Scores the candidates of all libraries on one scale. Distances count relative to the farthest
// candidate: when that lies at 4, one at 1 has the share 1 - 1/4 = 0.75, which makes 750, and the
// farthest itself gets 0.
std::vector<RankedCandidate> Rank(const std::vector<StructureCandidate>& candidates, StructureSortMode sortMode) {
    constexpr double scoreScale = 1000;
    /// Puts the members of the query's homologous series ahead of all others.
    constexpr int homologueScore = 1000;
    // A candidate with a dot product above this counts as a homologue. It gets the fixed score in
    // both columns, past the cap that `score` sets for the others.
    constexpr float homologueThreshold = 1.5F;
    double farthest = 0;
    for (const StructureCandidate& candidate : candidates)
        farthest = std::max<double>(farthest, candidate.distance);
    // The cast cuts the fraction off, so a share of 0.7508 gives 750.
    const auto score = [](double share) {
        return std::min(static_cast<int>(share * scoreScale), engine::perfectScore);
    };

    std::vector<RankedCandidate> ranked;
    // The engine's candidate has the distance before the dot product, and `RankedCandidate` has
    // them the other way round.
    for (const auto& [library, id, distance, dotProduct] : candidates) {
        // When every distance is 0 there is nothing to divide by, and all these candidates count
        // as nearest, with a share of 1.
        if (dotProduct > homologueThreshold)
            ranked.push_back({library, id, homologueScore, homologueScore});
        else
            ranked.push_back({library, id, score(dotProduct), score(farthest == 0 ? 1 : 1 - distance / farthest)});
    }
    // Highest first by the chosen score, with the other score to settle ties: 900 and 700 come
    // before 900 and 650. Candidates equal in both keep the order of their libraries.
    std::ranges::stable_sort(ranked, std::greater(), [&](const RankedCandidate& candidate) {
        return sortMode == StructureSortMode::DotProduct ? std::pair(candidate.dotProduct, candidate.distance)
                                                         : std::pair(candidate.distance, candidate.dotProduct);
    });
    // Cut only after the sort, so that the best of all libraries remain. The minimum keeps a
    // shorter list from being filled up with empty candidates.
    ranked.resize(std::min<std::size_t>(ranked.size(), maxCandidates));
    return ranked;
}

/// Makes hits of the candidates that the engine knows and the constraints accept.
bool Confirm(const CLibraryList& libraries, const std::vector<RankedCandidate>& candidates, SearchRequest& request,
             const ProgressRange& progress) {
    constexpr std::size_t progressStep = 50;
    std::vector<SpectrumLocator> found;
    std::unordered_map<std::uint64_t, HitScoreRecord> scores;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (progress.window != nullptr && i % progressStep == 0)
            progress.window->SetPos(progress.At(static_cast<int>(i), static_cast<int>(candidates.size())));
        const RankedCandidate& candidate = candidates[i];
        if (const auto locator = FindSpectrumById(libraries, libraries[candidate.library].name, candidate.id)) {
            found.push_back(*locator);
            // Filed under the locator's identity, not its position, because the filter decides
            // which hits remain.
            scores[locator->Identity()] = {candidate.dotProduct, candidate.distance, HitScoreRecord::noProbability};
        }
    }
    // The filter works on the request's hits, so the buffer has to be filled before it runs and
    // read after it.
    HitBuffer hits(request, maxCandidates);
    hits.Assign(found);
    if (!request.FilterHits())
        return false;
    request.result.hits = hits.Locators();
    // Gives each remaining hit its score at the same index, so the two lists must be built in
    // step.
    for (const SpectrumLocator& hit : request.result.hits)
        request.result.scores.push_back(scores[hit.Identity()]);
    return true;
}

std::vector<StructureGroupCount> ToCounts(const engine::GroupVector& groups) {
    std::vector<StructureGroupCount> counts;
    for (const auto [group, count] : groups)
        counts.push_back({group, count});
    return counts;
}

// For example, 0.29 as a float is about 0.28999999 and comes to 2899.9999 units, which the cast
// alone would cut to 2899. With the tenth added it gives 2900.
std::vector<int> InWeightUnits(const std::vector<float>& weights) {
    // The tenth of a unit makes up for a float that lies just below its decimal value.
    std::vector<int> units(weights.size());
    std::ranges::transform(weights, units.begin(),
                           [](float weight) { return static_cast<int>(weight * weightUnits + 0.1); });
    return units;
}

}  // namespace

std::optional<CSearchResult> StructureSimilaritySearch(const CSearchEngine& context, const CSpectrum& query,
                                                       Weights weights, ProgressRange progress) {
    const auto request = SearchRequest::Prepare(context, SearchKind::Structure);
    const std::vector<int> order = SearchableLibraries(context.Libraries());
    if (!request || order.empty())
        return std::nullopt;
    const CSearchOptions& options = context.Settings().search;
    request->result.title = "Structure: " + query->name;
    request->result.query = query;
    request->result.options = options;
    // Title, query and options are set by now, so a query whose molecule cannot be prepared still
    // gives a proper result, only without hits.
    const auto molecule = PrepareMolecule(query->molecule);
    if (!molecule)
        return std::move(request->result);

    const auto& groupWeights = weights == Weights::Default ? context.StructureGroupWeights().defaults
                                                           : context.StructureGroupWeights().current;
    // Finding the candidates takes the first four fifths of the range, looking them up the last.
    const ProgressRange collecting = progress.Part(0, 4, 5);
    const ProgressRange confirming{progress.window, collecting.end, progress.end};
    const int libraryCount = static_cast<int>(order.size());
    std::vector<StructureCandidate> candidates;
    // Cancelling ends the search silently and an engine error ends it with a message. Either way
    // the candidates of libraries already searched are dropped.
    try {
        for (int i = 0; i < libraryCount; ++i) {
            for (StructureCandidate& candidate :
                 CollectStructureCandidates(context.Libraries()[order[i]], *molecule, options, groupWeights,
                                            collecting.Part(i, i + 1, libraryCount))) {
                // The engine is given only a folder, so the library is filled in here. It has to
                // be the index in the list, not the place in the search order, since `Confirm`
                // looks the library up by it.
                candidate.library = order[i];
                candidates.push_back(candidate);
            }
        }
    } catch (const engine::Cancelled&) {
        return std::nullopt;
    } catch (const Error& error) {
        ShowError(FromUtf8(error.what()));
        return std::nullopt;
    }
    if (!Confirm(context.Libraries(), Rank(candidates, options.sortMode), *request, confirming))
        return std::nullopt;
    return std::move(request->result);
}

QStringList StructureGroupNames() {
    QStringList names;
    for (const engine::StructureGroup& group : engine::StructureGroups())
        names += FromCp1252(group.name);
    return names;
}

std::optional<std::vector<StructureGroupCount>> CalculateStructureVector(const CMolecule& molecule) {
    const auto prepared = PrepareMolecule(molecule);
    return prepared ? std::optional(ToCounts(engine::CalculateUVector(*prepared))) : std::nullopt;
}

std::optional<std::vector<StructureGroupCount>> GetStructureGroupCounts(const CLibraryList& libraries, int libraryIndex,
                                                                        int id) {
    // An index outside the list gives nothing, as does an ID for which the engine returns no
    // vector.
    if (!libraries.Contains(libraryIndex))
        return std::nullopt;
    const auto groups = engine::GetUVectorByID(ToPath(libraries[libraryIndex].folder), id);
    return groups ? std::optional(ToCounts(*groups)) : std::nullopt;
}

bool EditGroupWeights(GroupWeights& weights, const CMolecule& molecule,
                      const std::function<bool(GroupWeightsEdit&)>& edit) {
    auto groups = CalculateStructureVector(molecule);
    if (!groups || groups->empty()) {
        ShowMessage("No groups found.");
        return false;
    }
    // Negating the count puts the most frequent group first while equal counts stay in rising
    // order of group: group 5 twice, group 3 seven times and group 1 twice become 3, 1, 5.
    std::ranges::sort(*groups, {},
                      [](const StructureGroupCount& entry) { return std::pair(-entry.count, entry.group); });
    // Kept in the dialog's units, so that the comparison after the edit sees only what the user
    // changed and not the rounding.
    const std::vector<int> before = InWeightUnits(weights.current);
    GroupWeightsEdit shown{StructureGroupNames(), *groups, InWeightUnits(weights.defaults), before};
    // The edit works on copies, so a refusal leaves the weights untouched.
    if (!edit(shown))
        return false;
    // A weight left as it was keeps its own value, which the dialog's units may have rounded.
    weights.current.resize(shown.current.size());
    // A weight of 0.12345 is shown as 1234. Left alone it stays 0.12345, and changed to 1300 it
    // becomes 0.13. Groups that had no weight before always take the value shown.
    for (std::size_t group = 0; group < shown.current.size(); ++group) {
        if (group >= before.size() || shown.current[group] != before[group])
            weights.current[group] = static_cast<float>(shown.current[group] / weightUnits);
    }
    return true;
}

int CountLibraryStructureVectors(const CLibraryList& libraries, const QString& libraryName) {
    int count = 0;
    for (const int index : libraries.FindWithLinkedParts(libraryName))
        count += engine::GetNumberUVectors(ToPath(libraries[index].folder));
    return count;
}

}  // namespace zarnms
