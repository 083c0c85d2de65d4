#include "common/engine_client/compound_databases.h"

#include "common/libraries/library_list.h"
#include "common/options/display_filters.h"
#include "platform/strings.h"

namespace zarnms {

CompoundDatabases CompoundDatabases::Open(const CLibraryList& libraries) {
    CompoundDatabases databases;
    const int main = libraries.FindMainLibrary();
    for (const int index : {main, libraries.FindByName(CLibraryList::retentionLibraryName)}) {
        if (index >= 0 && !databases.retention)
            databases.retention = engine::RetentionDatabase::RI_OpenDB(ToPath(libraries[index].folder));
    }
    if (main >= 0) {
        const auto folder = ToPath(libraries[main].folder);
        databases.keys = engine::KeyEquivalents::MSICHI_OpenDBEx(folder, false);
        if (databases.keys)
            databases.keysWithDerivatives = engine::KeyEquivalents::MSICHI_OpenDBEx(folder, true);
    }
    return databases;
}

std::vector<std::uint32_t> CompoundDatabases::Equivalents(std::int32_t structureNumber,
                                                          const StructureKeyOptions& options) const {
    const auto& database = options.derivative && keysWithDerivatives ? keysWithDerivatives : keys;
    if (!database)
        return {};
    return database->MSICHI_GetEq(static_cast<std::uint32_t>(structureNumber), options.isotope, options.stereo);
}

}  // namespace zarnms
