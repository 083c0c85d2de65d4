#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/id_ranges.h"
#include "engine/constraints/mass_window.h"

namespace zarnms::chem {
class Formula;
}

// The searches by a property of the compound or by a number. Each gives spectrum numbers, each number once.
// See also exact_mass_index.h and peak_tally.h.
namespace zarnms::engine {

class Library;

/// Charges are not compared.
std::vector<int> FindByFormula(const Library& library, const chem::Formula& formula);
std::vector<int> FindByNominalMass(const Library& library, int mass);
std::vector<int> FindByPrecursor(const Library& library, const PrecursorQuery& query);

/// These keep the order of the numbers asked for.
std::vector<int> FindByIds(const Library& library, const IdRanges& ids);
std::vector<int> FindByRegistryNumbers(const Library& library, const IdRanges& registryNumbers);
std::vector<int> FindByCompoundIds(const Library& library, const IdRanges& compoundIds);
std::vector<int> FindByCasNumbers(const Library& library, std::span<const std::uint32_t> casNumbers);

/// The next `count` spectra after the number `last`, or as many as are left.
std::vector<int> SpectraAfter(const Library& library, int last, int count);

}  // namespace zarnms::engine
