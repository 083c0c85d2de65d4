#pragma once

#include <span>
#include <string>

#include "formats/result_table_text.h"
#include "runkelpa/tandem_run.h"

namespace zarnms::kelpa {

/// The text of a table of hits, with what was measured of each line's spectrum in further columns. Throws `Error` for
/// a table that is not about these spectra.
std::string WithRunColumns(const formats::ResultTable& hits, std::span<const TandemSpectrum> spectra);

}  // namespace zarnms::kelpa
