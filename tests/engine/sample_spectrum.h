#pragma once

#include <string>

#include "formats/spectrum_record.h"

namespace zarnms::test {

/// A spectrum for tests to which the peaks do not matter.
inline formats::Spectrum SampleSpectrum(std::string name, std::string_view smiles = {}, std::uint32_t casNumber = 0) {
    formats::Spectrum spectrum;
    spectrum.name = std::move(name);
    spectrum.casNumber = casNumber;
    spectrum.peaks = {{43, 999}, {58, 250}};
    spectrum.tags.Add(formats::Tag::Smiles, smiles);
    return spectrum;
}

}  // namespace zarnms::test
