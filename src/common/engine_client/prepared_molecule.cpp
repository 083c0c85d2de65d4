/*
 * Has the engine convert a drawn structure: the molecule fills a block, the request points to it,
 * and the block is read back as atoms and bonds. A failed step gives nothing.
 */
#include "common/engine_client/prepared_molecule.h"

#include "common/engine_client/engine_request.h"
#include "engine/api/structure_conversion.h"

namespace zarnms {

std::optional<chem::Molecule> PrepareMolecule(const CMolecule& molecule) {
    EngineStructureBlock block{};
    if (molecule->bondBytes.empty() || !molecule->ToEngineBlock(block))
        return std::nullopt;
    Request request;
    request.structure = &block;
    request.mode = requestMode::convertForGroups;
    if (!request.Succeeds(EngineOp::ConvertStructure))
        return std::nullopt;
    return engine::ReadStructureBlock(block);
}

}  // namespace zarnms
