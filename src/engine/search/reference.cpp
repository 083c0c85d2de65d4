#include "engine/search/reference.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "base/text.h"
#include "chem/elements.h"
#include "chem/formula.h"
#include "engine/search/matchers/weighting.h"
#include "formats/spectrum_record.h"

namespace zarnms::engine {
namespace {

std::vector<NominalPeak> ToNominalPeaks(const formats::Spectrum& spectrum) {
    std::vector<formats::Peak> peaks =
        spectrum.peaks.empty() ? formats::ToIntegerPeaks(spectrum.accuratePeaks) : spectrum.peaks;
    std::erase_if(peaks, [](const formats::Peak& peak) {
        return peak.abundance <= 0 || peak.mz <= 0 || peak.mz > highestNominalMz;
    });
    if (peaks.empty()) {
        return {};
    }
    std::ranges::sort(peaks, {}, &formats::Peak::mz);
    const double scale =
        double{formats::baseAbundance} / std::ranges::max(peaks, {}, &formats::Peak::abundance).abundance;

    std::vector<NominalPeak> converted;
    converted.reserve(peaks.size());
    for (const formats::Peak& peak : peaks) {
        const auto abundance = static_cast<std::uint16_t>(std::max(1L, std::lround(peak.abundance * scale)));
        if (!converted.empty() && converted.back().mz == peak.mz) {
            converted.back().abundance = std::max(converted.back().abundance, abundance);
        } else {
            converted.push_back({static_cast<std::uint16_t>(peak.mz), abundance});
        }
    }
    return converted;
}

std::vector<ExactPeak> ToExactPeaks(const formats::Spectrum& spectrum) {
    std::vector<formats::AccuratePeak> peaks = formats::BestPeaks(spectrum);
    std::erase_if(peaks, [](const formats::AccuratePeak& peak) { return !(peak.intensity > 0 && peak.mz > 0); });
    if (peaks.empty()) {
        return {};
    }
    const double scale =
        formats::baseAbundance / std::ranges::max(peaks, {}, &formats::AccuratePeak::intensity).intensity;

    std::vector<ExactPeak> converted;
    converted.reserve(peaks.size());
    for (const formats::AccuratePeak& peak : peaks) {
        converted.push_back(
            {static_cast<float>(peak.mz), static_cast<float>(peak.intensity * scale), ClassifyIon(peak.annotation)});
    }
    std::ranges::sort(converted, {}, &ExactPeak::mz);
    return converted;
}

int MolecularWeight(const formats::Spectrum& spectrum) {
    if (spectrum.nominalMass > 0) {
        return spectrum.nominalMass;
    }
    const auto formula = chem::Formula::Parse(spectrum.formula);
    return formula ? formula->NominalMass() : 0;
}

/// A formula names the compound, and so its unlabelled atoms, while the molecular weight is that of the record's
/// spectrum: naphthalene-d8 is C10H8 of weight 136. A formula with an element of no stable isotope says nothing.
std::uint8_t LabelMass(const formats::Spectrum& spectrum) {
    if (spectrum.nominalMass <= 0)
        return 0;
    const auto formula = chem::Formula::Parse(spectrum.formula);
    if (!formula || formula->Empty() || std::ranges::any_of(formula->Terms(), [](const chem::Formula::Term& term) {
            return term.isotope == 0 && chem::ElementByNumber(term.element).nominalMass <= 0;
        })) {
        return 0;
    }
    const int labels = spectrum.nominalMass - formula->NominalMass();
    return labels >= 1 && labels <= Traits::highestLabelMass ? static_cast<std::uint8_t>(labels) : 0;
}

/// Compounds that are met often have been registered, named in many ways and measured on columns.
std::uint8_t Ubiquity(const formats::Spectrum& spectrum) {
    constexpr std::size_t manySynonyms = 5;
    const std::array<bool, Traits::highestUbiquity> signs{spectrum.casNumber != 0, !spectrum.synonyms.empty(),
                                                          spectrum.synonyms.size() >= manySynonyms,
                                                          !spectrum.retentionIndexes.empty()};
    return static_cast<std::uint8_t>(std::ranges::count(signs, true));
}

bool IsTmsDerivative(const formats::Spectrum& spectrum) {
    constexpr int trimethylsilylMz = 73;
    const std::string& name = spectrum.name;
    if (name.find("TMS") != std::string::npos || ContainsIgnoringCase(name, "trimethylsil")) {
        return true;
    }
    // Other silyl ethers give m/z 73 as well, but say what they are.
    return spectrum.formula.find("Si") != std::string::npos && !ContainsIgnoringCase(name, "sil") &&
           name.find("DMS") == std::string::npos &&
           std::ranges::find(spectrum.peaks, trimethylsilylMz, &formats::Peak::mz) != spectrum.peaks.end();
}

}  // namespace

OwnedReference::OwnedReference(const formats::Spectrum& spectrum, PeakKind kind)
    : traits{.ubiquity = Ubiquity(spectrum),
             .isTms = IsTmsDerivative(spectrum),
             .isNegative = spectrum.polarity == formats::Polarity::Negative} {
    if (kind == PeakKind::Nominal) {
        nominalPeaks = ToNominalPeaks(spectrum);
        traits.mass = static_cast<float>(MolecularWeight(spectrum));
        traits.labelMass = LabelMass(spectrum);
    } else {
        exactPeaks = ToExactPeaks(spectrum);
        traits.mass = static_cast<float>(spectrum.precursorMz);
    }
}

Reference Unlabelled(const Reference& labelled, std::vector<NominalPeak>& peaks) {
    const int labels = labelled.traits.labelMass;
    const int weight = static_cast<int>(labelled.traits.mass);
    if (labels == 0 || weight <= labels) {
        return labelled;
    }
    peaks.clear();
    peaks.reserve(labelled.nominalPeaks.size());
    // The shift round(k m / M) never falls as m rises, so the moved peaks ascend, and those that meet are neighbours.
    // It grows by one at each m of 2 k m >= M (2 shift + 1), which is found once for each step rather than divided
    // out for each peak: a search makes the form of every labelled candidate.
    int shift = 0;
    const auto stepAt = [&] { return (weight * (2 * shift + 1) + 2 * labels - 1) / (2 * labels); };
    int nextStep = stepAt();
    for (const NominalPeak peak : labelled.nominalPeaks) {
        while (peak.mz >= nextStep) {
            ++shift;
            nextStep = stepAt();
        }
        const int mz = peak.mz - shift;
        if (mz < 1) {
            continue;
        }
        if (!peaks.empty() && peaks.back().mz == mz) {
            peaks.back().abundance = std::max(peaks.back().abundance, peak.abundance);
        } else {
            peaks.push_back({static_cast<std::uint16_t>(mz), peak.abundance});
        }
    }
    return {.nominalPeaks = peaks, .traits = UnlabelledTraits(labelled.traits)};
}

std::vector<float> AlignmentWeights(std::span<const NominalPeak> unknown) {
    const Weighting& weighting = Weighting::Identity();
    // One mass beyond the unknown's last, with nothing, stands for all that lie above.
    std::vector<float> weights(unknown.empty() ? 1 : unknown.back().mz + 2, 0.0F);
    for (const NominalPeak peak : unknown)
        weights[peak.mz] = weighting.Of(peak) * weighting.OfMz(peak.mz);
    return weights;
}

namespace {

/// The numbers of labels that a peak at `mz` can keep, from the fewest to one beyond the most. A label weighs at least
/// two of its mass units (deuterium), so a fragment of mass m keeps at most m / 2 of them, and a neutral loss of mass L
/// takes at most L / 2: the peaks near the molecular ion keep nearly all.
[[gnu::always_inline]] inline std::pair<std::size_t, std::size_t> KeptLabels(int mz, int labels, int weight) {
    const int most = std::max(0, std::min({labels, mz / 2, mz - 1}));
    const int loss = weight - mz;
    const int fewest = loss >= 0 ? labels - loss / 2 : labels;
    return {std::clamp(fewest, 0, most), most + 1};
}

}  // namespace

Reference UnlabelledReach(const Reference& labelled, std::vector<NominalPeak>& peaks) {
    const int labels = labelled.traits.labelMass;
    const int weight = static_cast<int>(labelled.traits.mass);
    if (labels == 0 || weight <= labels || labelled.nominalPeaks.empty()) {
        return labelled;
    }
    std::vector<std::uint16_t> strongest(labelled.nominalPeaks.back().mz + 1);
    for (const NominalPeak peak : labelled.nominalPeaks) {
        const auto [fewest, reachable] = KeptLabels(peak.mz, labels, weight);
        for (std::size_t j = fewest; j < reachable; ++j) {
            std::uint16_t& there = strongest[peak.mz - j];
            there = std::max(there, peak.abundance);
        }
    }
    peaks.clear();
    for (std::size_t mz = 1; mz < strongest.size(); ++mz) {
        if (strongest[mz] > 0)
            peaks.push_back({static_cast<std::uint16_t>(mz), strongest[mz]});
    }
    return {.nominalPeaks = peaks, .traits = UnlabelledTraits(labelled.traits)};
}

Reference Unlabelled(const Reference& labelled, std::span<const float> unknownWeights, AlignmentWork& work,
                     std::vector<NominalPeak>& peaks) {
    const int labels = labelled.traits.labelMass;
    const int weight = static_cast<int>(labelled.traits.mass);
    const std::span<const NominalPeak> given = labelled.nominalPeaks;
    if (labels == 0 || weight <= labels || given.empty()) {
        return labelled;
    }
    // best[j]: the most that the peaks so far can meet of the unknown when the last keeps j labels. Where a peak keeps
    // up to gap - 1 fewer than the one before, it stays above that one and adds its weight times the unknown's there;
    // gap fewer move it onto that one, with which it merges, the stronger staying, and it adds only what it has beyond
    // that one's. On a tie a peak meets the one before, or else keeps the fewest labels: a peak moved onto none of the
    // unknown's is better merged than left apart.
    const auto states = static_cast<std::size_t>(labels) + 1;
    // A pair of peaks weighs as the cosine of EI Quick weighs a clean unknown's, (A a)^0.25 (m/z)^1.2: the reference's
    // side is its abundance's factor, the unknown's holds the rest.
    const Weighting& weighting = Weighting::Identity();
    constexpr float impossible = -std::numeric_limits<float>::infinity();
    const auto above = static_cast<int>(unknownWeights.size()) - 1;
    work.best.assign(states, impossible);
    work.previous.resize(states);
    work.chosen.resize(given.size() * states);
    float* best = work.best.data();
    float* previous = work.previous.data();
    // Read through pointers of their own: the bytes of the choices may be any object's to the compiler, which after
    // each row's stores fetched the addresses of the work's vectors again.
    std::uint8_t* const chosenRows = work.chosen.data();
    const float* const weightsThere = unknownWeights.data();
    const auto there = [&](int mz, std::size_t j) {
        return weightsThere[static_cast<std::size_t>(std::min(mz - static_cast<int>(j), above))];
    };
    float before = weighting.OfAbundance(given[0].abundance);
    {
        const auto [fewest, reachable] = KeptLabels(given[0].mz, labels, weight);
        for (std::size_t j = fewest; j < reachable; ++j)
            best[j] = before * there(given[0].mz, j);
    }
    // Which form wins at each step follows the data, in no order that the processor could guess: the choices are made
    // without branches.
    for (std::size_t i = 1; i < given.size(); ++i) {
        std::swap(best, previous);
        const int mz = given[i].mz;
        const auto gap = static_cast<std::size_t>(mz - given[i - 1].mz);
        const float own = weighting.OfAbundance(given[i].abundance);
        // Not more than its own: exactly 0 below the one before, in a form that decides no branch.
        const float beyond = std::max(own, before) - before;
        before = own;
        std::uint8_t* const chosen = chosenRows + i * states;
        const auto [fewest, reachable] = KeptLabels(mz, labels, weight);
        std::fill(best, best + fewest, impossible);
        if (gap >= states) {
            // No number of labels moves it onto the peak before: any that are not more than its own will do.
            float most = impossible;
            std::size_t from = 0;
            for (std::size_t j = 0; j < fewest; ++j) {
                from = previous[j] > most ? j : from;
                most = std::max(previous[j], most);
            }
            for (std::size_t j = fewest; j < reachable; ++j) {
                from = previous[j] > most ? j : from;
                most = std::max(previous[j], most);
                best[j] = most + own * there(mz, j);
                chosen[j] = static_cast<std::uint8_t>(from);
            }
        } else if (gap == 1) {
            // The peak before, or one label fewer and onto it.
            std::size_t j = fewest;
            if (j == 0 && j < reachable) {
                best[0] = previous[0] + own * there(mz, 0);
                chosen[0] = 0;
                ++j;
            }
            for (; j < reachable; ++j) {
                const float at = there(mz, j);
                const float apart = previous[j] + own * at;
                const float meeting = previous[j - 1] + beyond * at;
                best[j] = std::max(meeting, apart);
                chosen[j] = static_cast<std::uint8_t>(j - (apart > meeting ? 0 : 1));
            }
        } else {
            for (std::size_t j = fewest; j < reachable; ++j) {
                const float at = there(mz, j);
                const std::size_t lowest = j >= gap ? j - gap : 0;
                float most = impossible;
                auto from = static_cast<std::uint8_t>(lowest);
                if (j >= gap)
                    most = previous[lowest] + beyond * at;
                for (std::size_t kept = j >= gap ? lowest + 1 : 0; kept <= j; ++kept) {
                    const float apart = previous[kept] + own * at;
                    from = apart > most ? static_cast<std::uint8_t>(kept) : from;
                    most = std::max(apart, most);
                }
                best[j] = most;
                chosen[j] = from;
            }
        }
        std::fill(best + reachable, best + states, impossible);
    }
    std::size_t kept = static_cast<std::size_t>(std::max_element(best, best + states) - best);
    peaks.resize(given.size());
    for (std::size_t i = given.size(); i-- > 0;) {
        peaks[i] = {static_cast<std::uint16_t>(given[i].mz - static_cast<int>(kept)), given[i].abundance};
        if (i > 0)
            kept = chosenRows[i * states + kept];
    }
    // The moved peaks ascend; those that met merge, the stronger staying.
    std::size_t merged = 0;
    for (std::size_t i = 1; i < peaks.size(); ++i) {
        if (peaks[i].mz == peaks[merged].mz) {
            peaks[merged].abundance = std::max(peaks[merged].abundance, peaks[i].abundance);
        } else {
            peaks[++merged] = peaks[i];
        }
    }
    peaks.resize(merged + 1);
    return {.nominalPeaks = peaks, .traits = UnlabelledTraits(labelled.traits)};
}

Traits UnlabelledTraits(const Traits& labelled) {
    Traits traits = labelled;
    if (traits.mass > traits.labelMass) {
        traits.mass -= traits.labelMass;
        traits.labelMass = 0;
    }
    return traits;
}

IonClass ClassifyIon(std::string_view annotation) {
    annotation = Trim(annotation.substr(0, annotation.find_first_of(",/")), "\"{}@$&| ");
    if (annotation.size() < 2) {
        return IonClass::Other;
    }
    const auto isSeries = [annotation](std::string_view letters) {
        return letters.find(annotation[0]) != std::string_view::npos && IsDigit(annotation[1]);
    };
    if (isSeries("abcxyz")) {
        return IonClass::Sequence;
    }
    constexpr std::array<std::string_view, 4> sugars{"Hex", "NAc", "Neu", "Fuc"};
    const bool namesSugar = std::ranges::any_of(
        sugars, [annotation](std::string_view sugar) { return annotation.find(sugar) != std::string_view::npos; });
    return isSeries("BY") || namesSugar ? IonClass::Glycan : IonClass::Other;
}

}  // namespace zarnms::engine
