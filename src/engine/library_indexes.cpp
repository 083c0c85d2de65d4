#include "engine/library_indexes.h"

#include <vector>

#include "engine/library/library.h"

namespace zarnms::engine {
namespace {

std::vector<const IndexDefinition*> IndexesOf(const Library& /*library*/) {
    // The catalogue comes first, because others are built from it.
    std::vector<const IndexDefinition*> indexes{&catalogueIndex};

    return indexes;
}

}  // namespace

void BuildAllIndexes(const Library& library, Progress& progress) {
    const auto indexes = IndexesOf(library);
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        ProgressStage stage(progress, i, indexes.size());
        library.BuildIndex(*indexes[i], stage);
    }
}

}  // namespace zarnms::engine
