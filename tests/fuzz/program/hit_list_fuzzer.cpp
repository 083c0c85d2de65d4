#include "fuzz_files.h"
#include "fuzz_program.h"
#include "search/model/hit_list.h"
#include "search/model/hit_list_file.h"

/// A hit-list file of a search history, read into a hit list whose every cell is shown and every column sorted.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms;
    CSearchEngine& engine = test::FuzzEngine().engine;
    // The decoder's refusal is what most inputs give; a crash or a leak is the fault sought. Hits of a library made
    // anew since are told.
    if (const auto file = DecodeHitListFile(engine, test::AsText(data, size)))
        file->replaced.Describe(ReplacedLibraries::hits);
    CHitsCB hits(engine);
    if (!hits.ReadFile(FromPath(test::WriteInput("input.HLM", data, size)), true))
        return 0;
    hits.GetTitle();
    hits.GetLibrariesText();
    for (const HitColumn column : hits.GetColumnList()) {
        hits.SortByColumn(column);
        for (int row = 0; row < hits.RowCount(); ++row)
            hits.GetCellText(row, column);
    }
    return 0;
}
