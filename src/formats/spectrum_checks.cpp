/*
 * Renews the values that depend on a spectrum's peaks and fields, tests its m/z range and words
 * its tandem conditions. The functions that change a spectrum take it by value and hand it back,
 * so a caller has to use the returned one. The derivation itself is left to the helpers that
 * imports use as well.
 */
#include "formats/spectrum_checks.h"

#include <fmt/format.h>

#include "formats/derived_fields.h"
#include "formats/import_options.h"

namespace zarnms::formats {
namespace {

constexpr int shownPrecursorDecimals = 4;

}  // namespace

Spectrum WithPeaksRederived(Spectrum spectrum) {
    // Asked before the next step fills the accurate peaks, after which even a spectrum of nominal
    // masses would pass for accurate and keep them.
    const bool accurate = spectrum.IsAccurate();
    spectrum.accuratePeaks = BestPeaks(spectrum);
    ApplyImportOptions(spectrum, {.withoutPrecursor = WithoutPrecursor::Accurate});
    if (!accurate)
        spectrum.accuratePeaks.clear();
    return spectrum;
}

Spectrum MadeConsistent(Spectrum spectrum, bool highResolution) {
    if (!highResolution) {
        spectrum.accuratePeaks.clear();
        spectrum.tags.Remove(Tag::PrecursorMz);
    }
    // A tag clears the number too, so that an older value cannot outlive an edited tag. Without a
    // tag, high resolution keeps its number.
    if (!highResolution || spectrum.tags.Has(Tag::PrecursorMz))
        spectrum.precursorMz = 0;
    // The user was asked about a weight that differs from the formula's, and may have meant it.
    const int statedMass = spectrum.nominalMass;
    DeriveFields(spectrum);
    spectrum.nominalMass = statedMass;
    return spectrum;
}

bool HasUsablePeaks(const Spectrum& spectrum, bool highResolution) {
    // Takes the last peak for the highest, so the peaks must ascend. The limit itself passes: 2000
    // is usable at low resolution, 2001 is not.
    return !spectrum.peaks.empty() && spectrum.HighestMz() <= HighestUsableMz(highResolution);
}

std::string TandemConditions(const Spectrum& spectrum) {
    if (!spectrum.HasPrecursor())
        return "";
    std::string text;
    for (const auto part : {spectrum.PrecursorType(), spectrum.InstrumentType(), spectrum.CollisionEnergy()}) {
        if (!part.empty())
            text += fmt::format(" {}", part);
    }
    return fmt::format("{} P={}", text, RoundToDecimals(spectrum.precursorMz, shownPrecursorDecimals));
}

}  // namespace zarnms::formats
