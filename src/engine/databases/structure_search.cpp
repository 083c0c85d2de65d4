/*
 * Ranks the spectra of a library by how much their structures resemble a query molecule. Both
 * searches share one scan of the catalogue, which first tests the shape of a structure, a cheap
 * comparison of numbers, and only then compares its groups. They differ in the shapes they accept
 * and in the order of the hits, which are cut to the wanted number at the end. Structures that
 * share no weighted group with the query are not found by either.
 */
#include "engine/databases/structure_search.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/databases/structure_index.h"
#include "engine/library/library.h"

namespace zarnms::engine {

namespace {

/// Compares structures with a query as vectors of weight x square root of count. The root lets the first occurrence
/// of a group count for more than the tenth.
class GroupSpace {
public:
    // Weights that do not match the groups in number, such as an empty span, give way to the
    // table's own. `weights` must be declared before `query`, whose size and coordinates depend on
    // it.
    GroupSpace(const GroupVector& groups, std::span<const float> givenWeights)
        : weights(std::ssize(givenWeights) == GetNumGroups() ? std::vector(givenWeights.begin(), givenWeights.end())
                                                             : GetWeights({})),
          query(weights.size()) {
        // The query is spread out to one place for each group, 0 where it has none, so that a
        // comparison can look up a group directly.
        for (const GroupCount& entry : groups)
            querySquare += std::pow(query[entry.group] = Coordinate(entry), 2);
    }

    // Walks only the groups of the structure, as the query's share is already in `querySquare`.
    // With weights of 1, a query with group A four times has the coordinate 2 and the square 4. A
    // structure with A and B once each has the square 2 and the product 2, which gives a distance
    // of √2, about 1.41, and a dot product of 2/√8, about 0.71.
    StructureCandidate Compare(int id, std::span<const GroupCount> groups) const {
        double product = 0, square = 0;
        for (const GroupCount& entry : groups) {
            const double value = Coordinate(entry);
            product += value * query[entry.group];
            square += value * value;
        }
        return {.id = id,
                .distance = static_cast<float>(std::sqrt(std::max(0.0, querySquare + square - 2 * product))),
                .dotProduct = product > 0 ? static_cast<float>(product / std::sqrt(querySquare * square)) : 0};
    }

private:
    double Coordinate(const GroupCount& entry) const { return weights.at(entry.group) * std::sqrt(entry.count); }

    std::vector<float> weights;
    std::vector<double> query;
    double querySquare = 0;
};

/// Every spectrum whose structure has an accepted shape and something in common with the molecule.
std::vector<StructureCandidate> Scan(const std::filesystem::path& folder, const chem::Molecule& molecule,
                                     std::span<const float> weights,
                                     const std::function<bool(const StructureShape&)>& accepts, Progress& progress) {
    constexpr std::size_t progressStep = 16384;
    const Library library(folder);
    const StructureVectors vectors(library, progress);
    const GroupSpace space(CalculateUVector(molecule), weights);
    const std::span<const Summary> catalogue = library.Catalogue();

    std::vector<StructureCandidate> candidates;
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        if (i % progressStep == 0)
            progress.Advance(i, catalogue.size());
        const Summary& summary = catalogue[i];
        // `Shape` and `Groups` do not check the number they are given, so spectra without a
        // structure or with one beyond the vectors must be dropped first.
        if (summary.IsDeleted() || summary.structure < 1 || summary.structure > vectors.Count())
            continue;
        if (!accepts(vectors.Shape(summary.structure)))
            continue;
        // The candidate bears the number of the spectrum, not of the structure, so spectra that
        // share a structure each become one.
        const StructureCandidate candidate = space.Compare(summary.number, vectors.Groups(summary.structure));
        if (candidate.dotProduct > 0)
            candidates.push_back(candidate);
    }
    return candidates;
}

void KeepBest(std::vector<StructureCandidate>& candidates, int capacity, bool byDistance) {
    const auto key = [byDistance](const StructureCandidate& c) {
        // Smaller keys come first, hence the negated dot product. The spectrum's number at the end
        // settles ties, so that equal hits come in the same order each time.
        return byDistance ? std::tuple(c.distance, -c.dotProduct, c.id) : std::tuple(-c.dotProduct, c.distance, c.id);
    };
    // A negative capacity keeps nothing, and one beyond the candidates keeps them all. Only the
    // part that is kept gets sorted.
    const auto end = candidates.begin() + std::clamp<std::ptrdiff_t>(capacity, 0, std::ssize(candidates));
    std::ranges::partial_sort(candidates, end, {}, key);
    candidates.erase(end, candidates.end());
}

}  // namespace

std::vector<StructureCandidate> GetSpaceGroupID(const std::filesystem::path& library, const chem::Molecule& molecule,
                                                std::span<const float> weights, const GroupSimilarityQuery& query,
                                                Progress& progress) {
    const StructureShape wanted = ShapeOf(molecule);
    // A condition that the query does not ask for lets every shape pass.
    const auto accepts = [&](const StructureShape& shape) {
        return (!query.matchRings || shape.rings == wanted.rings) &&
               (!query.matchClusters || shape.ringSystems == wanted.ringSystems);
    };
    std::vector<StructureCandidate> candidates = Scan(library, molecule, weights, accepts, progress);
    KeepBest(candidates, query.capacity, query.sortByDistance);
    return candidates;
}

std::vector<StructureCandidate> GetHomologID(const std::filesystem::path& library, const chem::Molecule& molecule,
                                             int capacity, Progress& progress) {
    const auto inSeries = [series = ShapeOf(molecule).series](const StructureShape& shape) {
        return shape.series == series;
    };
    // Without weights given, the table's own apply.
    std::vector<StructureCandidate> candidates = Scan(library, molecule, {}, inSeries, progress);
    KeepBest(candidates, capacity, true);
    // This has to follow `KeepBest`, which still needs the computed dot products to order hits at
    // equal distance.
    for (StructureCandidate& candidate : candidates)
        candidate.dotProduct = homologueDotProduct;
    return candidates;
}

std::optional<GroupVector> GetUVectorByID(const std::filesystem::path& library, int id) {
    try {
        const std::shared_ptr<const chem::Molecule> molecule = Library(library).MoleculeOf(id);
        // An empty vector means a molecule without any of the groups, while nothing means that
        // there is no molecule or that it could not be read.
        return molecule ? std::optional(CalculateUVector(*molecule)) : std::nullopt;
    } catch (const Error&) {
        return std::nullopt;
    }
}

int GetNumberUVectors(const std::filesystem::path& library) {
    try {
        const Library opened(library);
        // Counts spectra, not distinct structures, and gives 0 as long as the index has not been
        // built.
        if (!opened.HasIndex(structureVectorIndex))
            return 0;
        const auto searchable = [](const Summary& summary) { return !summary.IsDeleted() && summary.structure != 0; };
        return static_cast<int>(std::ranges::count_if(opened.Catalogue(), searchable));
    } catch (const Error&) {
        return 0;
    }
}

}  // namespace zarnms::engine
