#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "formats/spectrum_record.h"

// Small spectra for the search tests.
namespace zarnms::test {

inline formats::Spectrum EiSpectrum(std::string name, std::string formula, int weight,
                                    std::vector<formats::Peak> peaks) {
    return {.name = std::move(name), .formula = std::move(formula), .nominalMass = weight, .peaks = std::move(peaks)};
}

inline formats::Spectrum TandemSpectrum(std::string name, double precursor, std::vector<formats::AccuratePeak> peaks) {
    return {.name = std::move(name),
            .precursorMz = precursor,
            .peaks = formats::ToIntegerPeaks(peaks),
            .accuratePeaks = std::move(peaks)};
}

inline formats::Spectrum Acetophenone() {
    return EiSpectrum("Acetophenone", "C8H8O", 120, {{43, 150}, {51, 300}, {77, 750}, {105, 999}, {120, 300}});
}

/// The acetyl ion stays where it is, and all that holds the ring moves up by 34.
inline formats::Spectrum Chloroacetophenone() {
    return EiSpectrum("Chloroacetophenone", "C8H7ClO", 154, {{43, 150}, {85, 300}, {111, 750}, {139, 999}, {154, 300}});
}

inline formats::Spectrum Naphthalene() {
    return EiSpectrum("Naphthalene", "C10H8", 128,
                      {{51, 100}, {63, 80}, {102, 120}, {120, 70}, {126, 60}, {127, 90}, {128, 999}, {129, 110}});
}

/// As a library records it: under the unlabelled formula, with the weight of the labelled compound.
inline formats::Spectrum NaphthaleneD8() {
    return EiSpectrum("Naphthalene-d8", "C10H8", 136,
                      {{54, 100}, {67, 80}, {108, 120}, {127, 30}, {128, 70}, {134, 60}, {136, 999}, {137, 110}});
}

/// An isomer of naphthalene, nearer to it than naphthalene-d8 is as it stands.
inline formats::Spectrum Azulene() {
    return EiSpectrum("Azulene", "C10H8", 128,
                      {{51, 150}, {63, 130}, {64, 90}, {102, 220}, {126, 90}, {127, 150}, {128, 999}, {129, 110}});
}

inline formats::Spectrum Caffeine() {
    formats::Spectrum spectrum =
        TandemSpectrum("Caffeine", 195.0877, {{69.0447, 60}, {110.0713, 250}, {138.0662, 999}, {195.0877, 500}});
    spectrum.formula = "C8H10N4O2";
    return spectrum;
}

/// Caffeine less a methylene group, which the two heavier fragments lack too.
inline formats::Spectrum Theophylline() {
    return TandemSpectrum("Theophylline", 181.0720, {{69.0447, 60}, {96.0556, 250}, {124.0505, 999}, {181.0720, 500}});
}

inline formats::Spectrum WithPeak(formats::Spectrum spectrum, formats::Peak peak) {
    spectrum.peaks.insert(std::ranges::lower_bound(spectrum.peaks, peak.mz, {}, &formats::Peak::mz), peak);
    return spectrum;
}

inline formats::Spectrum WithRetentionIndex(formats::Spectrum spectrum, int value,
                                            formats::ColumnType column = formats::ColumnType::SemiStandardNonPolar) {
    spectrum.SetRetentionIndex({column, value});
    return spectrum;
}

}  // namespace zarnms::test
