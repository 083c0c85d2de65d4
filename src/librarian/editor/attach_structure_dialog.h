#pragma once

#include <optional>

#include "common/engine_client/structure_access.h"

class QWidget;

namespace zarnms {

struct CImpExp;

struct ChosenStructure {
    SpectrumLocator locator;
    CMolecule molecule;
};

/// Lets the user pick a structure from one of the sources, starting at `current` when that has one. A structure of a
/// file is kept by the engine, so that the locator outlasts the dialog.
[[nodiscard]] std::optional<ChosenStructure> RunAttachStructureDialog(QWidget* parent, const StructureSources& sources,
                                                                      const ChosenStructure& current,
                                                                      CImpExp& fileSettings);

}  // namespace zarnms
