#pragma once

#include <string>

#include "formats/spectrum_record.h"

namespace zarnms::pelvorn {

/// Peptide libraries name a spectrum "SEQUENCE/charge_modifications", and may repeat the parts as fields.
struct Peptide {
    explicit Peptide(const formats::Spectrum& spectrum);

    std::string sequence;
    int charge;
    std::string modifications;
};

}  // namespace zarnms::pelvorn
