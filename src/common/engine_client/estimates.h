#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "common/spectrum/spectrum.h"

// What the engine can tell about an unknown without identifying it.
namespace zarnms {

struct SearchSettings;

/// The molecular weight that the engine reads from the peaks; 0 when it cannot tell.
int EstimateNominalMass(const CSpectrum& spectrum);

/// The molecular weight of a tandem spectrum's compound, from its precursor m/z and the ion that its precursor type
/// names ("[M+H]+", "[2M+Na]+", "[M-H-H2O]-", "[M+2H]2+"); a type that is missing or names no formula is taken as
/// the molecule with a proton added or taken away, as the polarity says. Nothing for a spectrum without a precursor.
std::optional<int> MolecularWeightFromPrecursor(const CSpectrum& spectrum);

/// `MolecularWeightFromPrecursor` where there is a precursor, else `EstimateNominalMass`: the peaks of fragments of a
/// chosen ion say nothing of the molecular ion that the engine looks for among them.
int EstimateMolecularWeight(const CSpectrum& spectrum);

/// 0 for a text that is no formula.
int FormulaNominalMass(const QString& formula);

/// The lines of the chlorine and bromine estimate; nothing when the analysis failed.
[[nodiscard]] std::optional<QString> EstimateChlorineBromine(const CSpectrum& spectrum);

/// The hits of a list, as three lists of one length.
struct HitArrays {
    std::vector<std::int32_t> matches;
    std::vector<std::int32_t> structureNumbers;
    std::vector<SpectrumLocator> locators;
};

struct WeightCandidate {
    int weight = 0;
    /// In tenths of a percent.
    int probability = 0;
};

/// The molecular weights that the hits suggest, the likeliest first; empty when the analysis failed.
std::vector<WeightCandidate> AnalyzeHitList(const CSpectrum& query, const HitArrays& hits);

struct SubstructureProbability {
    int value = 0;
    /// Into the context's substructure list.
    int index = 0;
};

/// One for each substructure that the engine has room for, in its order; empty when the analysis failed.
std::vector<SubstructureProbability> EstimateSubstructures(const CSpectrum& query, const HitArrays& hits);

/// The spectrum's own retention index as a search would use it; 0 for none.
int ScoreWithRiSettings(const SearchSettings& settings, const CSpectrum& spectrum);

struct RetentionIndexEstimate {
    double index = 0;
    double deviation = 0;
    /// The value and its confidence interval, a line each.
    QString text;
};

/// From the structure.
[[nodiscard]] std::optional<RetentionIndexEstimate> EstimateRetentionIndex(const CSpectrum& spectrum);

}  // namespace zarnms
