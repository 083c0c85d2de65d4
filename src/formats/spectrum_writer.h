#pragma once

#include <string>

#include "formats/spectrum_record.h"

namespace zarnms::formats {

// Each gives one entry with CR LF line ends, which can be appended to a file and reads again as the same spectrum.

std::string ToMsp(const Spectrum& spectrum);
std::string ToJcamp(const Spectrum& spectrum);

}  // namespace zarnms::formats
