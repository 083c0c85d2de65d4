/*
 * Ties each index of the spectrum searches to the function that builds it and to the checks that
 * its content must pass. A build function takes just the library, the writer and the progress, so
 * the templates here fix the further argument that tells two indexes of one class apart.
 * `PeakTable` opens its indexes through these definitions.
 */
#include "engine/search/indexes/search_indexes.h"

#include "engine/search/indexes/ion_lists.h"
#include "engine/search/indexes/peak_columns.h"
#include "engine/search/indexes/peak_table.h"

namespace zarnms::engine {
namespace {

// The kind is a template argument because a plain function pointer could not carry it along.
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

// The header's extern declarations give these constants external linkage, which a const at
// namespace scope lacks by itself.
const IndexDefinition nominalPeakIndex{.name = "spec_nom",
                                       .version = 2,
                                       .build = WriteTable<PeakKind::Nominal>,
                                       .scattered = true,
                                       .fits = PeakTable::NominalFits,
                                       .rows = PeakTable::RowsOf};
// Has the same three sections as the nominal index, and so shares its row check.
const IndexDefinition exactPeakIndex{.name = "spec_acc",
                                     .version = 1,
                                     .build = WriteTable<PeakKind::Exact>,
                                     .fits = PeakTable::Fits,
                                     .rows = PeakTable::RowsOf};
const IndexDefinition mzColumnIndex{.name = "peak_am0",
                                    .version = 6,
                                    .build = WriteColumns<WeightsByMz>,
                                    .scattered = true,
                                    .fits = PeakColumns::Fits,
                                    .rows = PeakColumns::RowsOf};
// Differs from the columns by m/z in its weigher, while the layout and both checks are the same.
const IndexDefinition lossColumnIndex{.name = "loss_am0",
                                      .version = 2,
                                      .build = WriteColumns<WeightsByLoss>,
                                      .fits = PeakColumns::Fits,
                                      .rows = PeakColumns::RowsOf};
const IndexDefinition ionListIndex{
    .name = "ions_acc", .version = 1, .build = IonLists::Write, .fits = IonLists::Fits, .rows = IonLists::RowsOf};
// Needs row checks of its own, as its section 0 holds bare starts where the other peak files hold
// whole rows. `PeakTable` opens it only for exact peaks, next to `exactPeakIndex`.
const IndexDefinition weighedPeakIndex{.name = "spec_ent",
                                       .version = 1,
                                       .build = WriteWeighed,
                                       .fits = PeakTable::WeighedFits,
                                       .rows = PeakTable::WeighedRowsOf};

}  // namespace zarnms::engine
