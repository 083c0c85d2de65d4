/*
 * Builds the derived files of one library in a single pass over a list of index definitions, and
 * for a main library goes on to write its substructure files. The kind of the library decides
 * whether structure vectors are indexed and whether the substructure files are written. The builds
 * run one after another in the order of the list, so an index that is built from another one has
 * to stand behind it there.
 */
#include "engine/library_indexes.h"

#include <vector>

#include "engine/databases/structure_index.h"
#include "engine/estimates/substructures.h"
#include "engine/library/key_indexes.h"
#include "engine/library/library.h"
#include "engine/library/read_batch.h"
#include "engine/lookup/accurate_peak_index.h"
#include "engine/lookup/exact_mass_index.h"
#include "engine/lookup/peak_index.h"
#include "engine/lookup/text_index.h"
#include "engine/names/name_list.h"
#include "engine/search/indexes/search_indexes.h"
#include "engine/structures/derivative_index.h"

namespace zarnms::engine {
namespace {

std::vector<const IndexDefinition*> IndexesOf(const Library& library) {
    // The catalogue comes first, because others are built from it.
    std::vector<const IndexDefinition*> indexes{&catalogueIndex};
    indexes.insert(indexes.end(), {&exactMassIndex, &peakIndex, &textIndex});
    indexes.insert(indexes.end(), {&positivePeakIndex, &negativePeakIndex, &positiveLossIndex, &negativeLossIndex});
    indexes.insert(indexes.end(), {&alphabeticalNameIndex, &alphanumericNameIndex, &verbatimNameIndex});
    indexes.insert(indexes.end(), {&inchiKeyIndex, &derivativeIndex, &retentionIndexIndex});
    indexes.insert(indexes.end(), {&nominalPeakIndex, &mzColumnIndex, &lossColumnIndex, &exactPeakIndex,
                                   &weighedPeakIndex, &ionListIndex});

    if (library.Kind() != LibraryKind::Replicates)
        indexes.push_back(&structureVectorIndex);
    return indexes;
}

}  // namespace

void BuildAllIndexes(const Library& library, Progress& progress) {
    // Held until the function returns, so that one batch spans the builds and the substructure
    // files.
    const ReadBatch batch;
    const auto indexes = IndexesOf(library);
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        ProgressStage stage(progress, i, indexes.size());
        library.BuildIndex(*indexes[i], stage);
    }
    if (library.Kind() == LibraryKind::Main)
        WriteSubstructureFiles(library);
}

}  // namespace zarnms::engine
