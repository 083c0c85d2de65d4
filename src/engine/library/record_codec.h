#pragma once

#include <string>
#include <string_view>

#include "formats/spectrum_record.h"

namespace zarnms::engine {

/// The bytes in which a library keeps a spectrum: everything but its number and its molecule.
std::string EncodeRecord(const formats::Spectrum& spectrum);

/// Throws `Error` for damaged bytes.
formats::Spectrum DecodeRecord(std::string_view record);

}  // namespace zarnms::engine
