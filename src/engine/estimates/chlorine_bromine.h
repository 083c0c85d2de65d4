#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/estimates/choice_model.h"
#include "engine/estimates/peak_profile.h"

namespace zarnms::engine {

struct HalogenEstimate {
    /// The likeliest numbers of atoms in the molecule.
    Halogens halogens;
    double probability = 0;
    /// The probabilities of at least one atom.
    double chlorinePresence = 0;
    double brominePresence = 0;

    struct SeenCluster {
        int mz = 0;
        Halogens halogens;
    };
    /// The ions that show some or all of these atoms, heaviest first.
    std::vector<SeenCluster> clusters;
};

/// From the isotope clusters of an EI spectrum. Nothing for a spectrum without peaks.
[[nodiscard]] std::optional<HalogenEstimate> EstimateHalogens(std::span<const formats::Peak> peaks);
/// The same with another model of `HalogenClueNames`.
[[nodiscard]] std::optional<HalogenEstimate> EstimateHalogens(std::span<const formats::Peak> peaks,
                                                              const ChoiceModel& model);

/// What the estimate chooses from: first no halogen, then each of `HalogenClusters`.
Choices CollectHalogenClues(const PeakProfile& profile);
std::vector<std::string> HalogenClueNames();

}  // namespace zarnms::engine
