#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "common/spectrum/spectrum.h"

// Reading structures from the engine's stores.
namespace zarnms {

class CLibraryList;

[[nodiscard]] std::optional<CMolecule> ReadStructure(const SpectrumLocator& structure);

/// The structure that the locator names or, when it names none, the main library's for the structure number; the
/// locator then names that. Empty when there is none.
CMolecule LoadMolecule(const CLibraryList& libraries, std::int32_t structureNumber, SpectrumLocator& structure);

/// `LoadMolecule` into the spectrum. False when it has no structure.
bool ReloadMolecule(const CLibraryList& libraries, CSpectrum& spectrum);

/// A warning when the spectrum's SMILES gives more bonds than a drawing holds, so that it is shown without a structure;
/// empty otherwise. Only a text long enough for that many bonds is read.
QString DescribeSmilesTooLarge(const CSpectrum& spectrum);

struct HitMolecule {
    CMolecule molecule;
    /// The compound that this one is a derivative of; empty when it is none.
    CMolecule precursor;
    QString precursorName;
    std::uint32_t derivativeFlags = 0;
};
HitMolecule LoadHitMolecule(const CLibraryList& libraries, std::int32_t structureNumber, SpectrumLocator structure);

/// Whether the main library has a structure for the number.
bool HasStructureNumber(const CLibraryList& libraries, std::int32_t structureNumber);

/// The places from which the user can take a structure.
struct StructureSources {
    struct Source {
        QString name;
        /// A library index, `structureSource::temporary` or `structureSource::userFile`.
        int id = 0;
    };

    std::vector<Source> sources;
    /// The row of the spectrum's own source.
    int current = 0;
};
StructureSources ListStructureSources(const CLibraryList& libraries, const SpectrumLocator& spectrum,
                                      const SpectrumLocator& structure);

/// The name under which a structure was stored.
QString GetStructureText(const SpectrumLocator& structure);

struct MoleculeFormula {
    QString formula;
    int nominalMass = 0;
};
/// Empty and 0 for a molecule without points.
MoleculeFormula FormulaFromMolecule(const CMolecule& molecule);

}  // namespace zarnms
