#pragma once

#include <cstdint>
#include <optional>

#include "chem/molecule.h"

namespace zarnms::engine {

/// The groups with which compounds are made fit for gas chromatography, as bits of the program's derivative mask.
enum class DerivativeKind : std::uint32_t {
    Acetonide = 0x1,
    Benzylidene = 0x2,
    Benzyloxime = 0x4,
    Butylboronate = 0x8,
    Dansyl = 0x10,
    Dimethyloxazoline = 0x40,
    Ethylboronate = 0x80,
    Ethyloxime = 0x100,
    Heptafluorobutyrate = 0x200,
    Methylboronate = 0x400,
    Methyloxime = 0x800,
    Pentafluorobenzoate = 0x1000,
    Pentafluoropropionate = 0x2000,
    Piperidide = 0x4000,
    Pyrrolidide = 0x8000,
    Tbdms = 0x10000,
    Trifluoroacetate = 0x20000,
    Tms = 0x40000,
    Acetate = 0x100000,
    Benzoate = 0x200000,
};

struct DerivativePrecursor {
    /// Drawn as it lies in the derivative.
    chem::Molecule molecule;
    /// The `DerivativeKind`s that were taken off.
    std::uint32_t kinds = 0;
};

/// The compound that the molecule would have been made from; nothing when it bears none of the groups. Groups that
/// also occur in nature and in drugs, such as acetyl, count only in a molecule without any of the others.
[[nodiscard]] std::optional<DerivativePrecursor> FindDerivativePrecursor(const chem::Molecule& molecule);

}  // namespace zarnms::engine
