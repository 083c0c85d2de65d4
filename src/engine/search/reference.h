#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zarnms::formats {
struct Spectrum;
}

// Spectra in the lean form that is scored, and that the indexes hold.
namespace zarnms::engine {

/// The searches of whole masses leave out what lies above.
inline constexpr int highestNominalMz = 9999;

struct NominalPeak {
    std::uint16_t mz = 0;
    /// From 1 to 999.
    std::uint16_t abundance = 0;
};

enum class IonClass : std::uint32_t { Other, Sequence, Glycan };

struct ExactPeak {
    float mz = 0;
    /// The base peak has 999.
    float intensity = 0;
    IonClass ion = IonClass::Other;
};

/// An exact peak as the MS/MS search weighs it, once its spectrum is cleaned: merged with its neighbours, without the
/// noise and the precursor's region.
struct WeighedPeak {
    float mz = 0;
    /// A spectrum's weights sum to 1.
    float weight = 0;
    /// The `IonClass` of the strongest of the exact peaks merged into it, and its place among them.
    std::uint32_t ion : 2 = 0;
    std::uint32_t index : 30 = 0;
};

struct Traits {
    static constexpr int highestUbiquity = 4;
    static constexpr int highestLabelMass = 40;

    /// With nominal peaks the molecular weight, with exact ones the precursor m/z; 0 when unknown.
    float mass = 0;
    /// How well known the compound is, judged by what its record holds.
    std::uint8_t ubiquity = 0;
    bool isTms = false;
    bool isNegative = false;
    /// Of a spectrum of whole masses whose molecular weight exceeds its formula's by 1 to `highestLabelMass`: the mass
    /// of the isotope labels (deuterium, carbon 13) that the formula leaves out. 0 for the others.
    std::uint8_t labelMass = 0;
};

/// Has one of the two kinds of peak, in ascending m/z, or the weighed peaks alone.
struct Reference {
    std::span<const NominalPeak> nominalPeaks;
    std::span<const ExactPeak> exactPeaks;
    Traits traits;
    /// The exact peaks as the MS/MS search weighs them with the options of a new profile, where an index holds them.
    /// A search with those options needs no more, and may be given them without the exact peaks.
    std::span<const WeighedPeak> weighedPeaks{};

    bool HasPeaks() const { return !nominalPeaks.empty() || !exactPeaks.empty() || !weighedPeaks.empty(); }
};

enum class PeakKind { Nominal, Exact };

/// A spectrum converted for scoring. Peaks without intensity are dropped.
struct OwnedReference {
    OwnedReference(const formats::Spectrum& spectrum, PeakKind kind);

    Reference View() const { return {nominalPeaks, exactPeaks, traits}; }

    std::vector<NominalPeak> nominalPeaks;
    std::vector<ExactPeak> exactPeaks;
    Traits traits;
};

/// The spectrum of whole masses that `labelled` would be without its isotope labels, whose mass k its traits give: each
/// peak at m moves down by round(k m / M), M being the molecular weight, as a fragment keeps about its share of the
/// labelled atoms; the molecular ion moves by all of k. Where peaks meet the stronger is kept, and those that would
/// fall below m/z 1 are dropped. Its mass is M - k. The result refers to `peaks`, which it fills; an unlabelled
/// reference comes back as it is. This form needs no unknown, and is the one that the indexes hold for the presearch.
Reference Unlabelled(const Reference& labelled, std::vector<NominalPeak>& peaks);

/// Every peak that some unlabelled form of `labelled` that `Unlabelled` can fit has: at each mass to which a peak
/// can move, the strongest of those that can. Its mass is M - k. The result refers to `peaks`, which it fills; an
/// unlabelled reference comes back as it is. It needs no unknown, and the presearch finds by it the labelled spectra
/// whose fitted form may come close.
Reference UnlabelledReach(const Reference& labelled, std::vector<NominalPeak>& peaks);

/// Room for fitting unlabelled forms, kept from one to the next.
struct AlignmentWork {
    std::vector<float> best;
    std::vector<float> previous;
    std::vector<std::uint8_t> chosen;
};
/// The unlabelled form of `labelled` that best fits an unknown, which the scores compare: each peak moves down by as
/// many of the k labels as its fragment is taken to keep, chosen so that the moved peaks meet the unknown's as well as
/// they can. A heavier peak keeps no fewer labels than a lighter one and never moves below it; a fragment of mass m
/// keeps at most m / 2 of them and a loss of mass L takes at most L / 2, as no label weighs less than deuterium.
/// `unknownWeights` is what `AlignmentWeights` makes of the unknown; otherwise as above.
Reference Unlabelled(const Reference& labelled, std::span<const float> unknownWeights, AlignmentWork& work,
                     std::vector<NominalPeak>& peaks);
/// The unknown's weights that the fit of an unlabelled form reads, by whole mass, with one mass beyond its last.
std::vector<float> AlignmentWeights(std::span<const NominalPeak> unknown);
/// The traits of that form.
Traits UnlabelledTraits(const Traits& labelled);

/// "y7", "b3-H2O/0.2" and the like are sequence ions; "Y1", "B2" and the names of sugars are glycan ions.
IonClass ClassifyIon(std::string_view annotation);

}  // namespace zarnms::engine
