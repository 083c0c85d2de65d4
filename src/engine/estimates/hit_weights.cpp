/*
 * Lets the hits of a library search vote on the molecular weight of an unknown. `WeighHits`
 * credits each voter's share to the voter's own weight, then compares the two spectra and credits
 * other weights by how well a shift of the hit's unmatched peaks explains those of the unknown.
 */
#include "engine/estimates/hit_weights.h"

#include <algorithm>
#include <cmath>

#include "engine/library/library.h"

namespace zarnms::engine {

namespace {

constexpr std::size_t votingHits = 25;
constexpr int maxShift = 200;

/// Heavy ions say most about the weight. The values have a sum of squares of 1.
std::map<int, double> UnitVector(const PeakProfile& profile) {
    std::map<int, double> values;
    double sum = 0;
    for (const int mz : profile.Masses())
        sum += std::pow(values[mz] = std::sqrt(profile[mz]) * mz, 2);
    for (auto& [mz, value] : values)
        value /= std::sqrt(sum);
    return values;
}

// What `of` has beyond `over` at each m/z. Places where it has less are left out, so both
// directions are needed to describe a difference.
std::vector<std::pair<int, double>> Excess(const std::map<int, double>& of, const std::map<int, double>& over) {
    std::vector<std::pair<int, double>> excess;
    for (const auto& [mz, value] : of) {
        const auto other = over.find(mz);
        if (const double rest = value - (other == over.end() ? 0 : other->second); rest > 0)
            excess.emplace_back(mz, rest);
    }
    return excess;
}

/// The fit for each shift from -maxShift on.
std::vector<double> ShiftFits(const std::map<int, double>& unknown, const std::map<int, double>& hit) {
    std::vector<double> fits(2 * maxShift + 1);
    const auto onlyInHit = Excess(hit, unknown);
    for (const auto& [mz, value] : Excess(unknown, hit)) {
        for (const auto& [hitMz, hitValue] : onlyInHit) {
            // An excess at 120 in the unknown and one at 106 in the hit speak for a shift of 14,
            // kept at index 214.
            if (std::abs(mz - hitMz) <= maxShift)
                fits[mz - hitMz + maxShift] += value * hitValue;
        }
    }
    return fits;
}

}  // namespace

HitWeights WeighHits(const PeakProfile& unknown, std::span<const ScoredHit> hits) {
    std::vector<ScoredHit> voters(hits.begin(), hits.end());
    const auto massOf = [](const ScoredHit& hit) {
        const Summary* summary = hit.library->FindSummary(hit.number);
        return summary ? summary->nominalMass : 0;
    };
    // Hits without a known weight go before the cut and the vote, so they neither take one of the
    // places nor dilute the shares.
    std::erase_if(voters, [&](const ScoredHit& hit) { return massOf(hit) <= 0; });
    std::ranges::stable_sort(voters, std::greater{}, &ScoredHit::match);
    voters.resize(std::min(voters.size(), votingHits));

    HitWeights result;
    const std::vector<double> shares = VoteShares(voters);
    const std::map<int, double> unknownVector = UnitVector(unknown);
    for (std::size_t i = 0; i < voters.size(); ++i) {
        const int mass = massOf(voters[i]);
        HitSupport& support = result.byMass[mass];
        support.share += shares[i];
        support.bestMatch = std::max(support.bestMatch, voters[i].match);
        result.oddShare += mass % 2 * shares[i];
        result.meanMass += mass * shares[i];

        const auto spectrum = voters[i].library->Read(voters[i].number);
        // A hit whose spectrum cannot be read has already voted for its own weight; it only adds
        // no shift fits.
        if (!spectrum)
            continue;
        const std::vector<double> fits = ShiftFits(unknownVector, UnitVector(PeakProfile(spectrum->peaks)));
        // The lower bound keeps the weight at 1 or more: for a hit of 78 the shifts begin at -77.
        // A shift of 14 supports 92.
        for (int shift = std::max(-maxShift, 1 - mass); shift <= maxShift; ++shift) {
            HitSupport& analogue = result.byMass[mass + shift];
            analogue.meanShiftFit += shares[i] * fits[shift + maxShift];
            analogue.bestShiftFit = std::max(analogue.bestShiftFit, fits[shift + maxShift]);
        }
    }
    return result;
}

}  // namespace zarnms::engine
