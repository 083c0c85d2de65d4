#include "engine/search/reference.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/text.h"
#include "chem/elements.h"
#include "chem/formula.h"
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
