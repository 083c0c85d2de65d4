#include "engine/search/indexes/search_indexes.h"

#include "engine/search/indexes/ion_lists.h"
#include "engine/search/indexes/peak_columns.h"
#include "engine/search/indexes/peak_table.h"

namespace zarnms::engine {
namespace {

template <PeakKind kind>
void WriteTable(const Library& library, IndexWriter& writer, Progress& progress) {
    PeakTable::Write(library, kind, writer, progress);
}

template <PeakColumns::Weigher weigh>
void WriteColumns(const Library& library, IndexWriter& writer, Progress& progress) {
    PeakColumns::Write(library, weigh, writer, progress);
}

void WriteWeighed(const Library& library, IndexWriter& writer, Progress& progress) {
    PeakTable::WriteWeighed(library, writer, progress);
}

}  // namespace

const IndexDefinition nominalPeakIndex{
    .name = "spec_nom", .version = 1, .build = WriteTable<PeakKind::Nominal>, .scattered = true};
const IndexDefinition exactPeakIndex{"spec_acc", 1, WriteTable<PeakKind::Exact>};
const IndexDefinition mzColumnIndex{
    .name = "peak_am0", .version = 3, .build = WriteColumns<WeightsByMz>, .scattered = true};
const IndexDefinition lossColumnIndex{"loss_am0", 2, WriteColumns<WeightsByLoss>};
const IndexDefinition ionListIndex{"ions_acc", 1, IonLists::Write};
const IndexDefinition weighedPeakIndex{"spec_ent", 1, WriteWeighed};

}  // namespace zarnms::engine
