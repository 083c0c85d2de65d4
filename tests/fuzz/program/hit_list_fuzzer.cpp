#include <cstdlib>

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
    hits.GetLibrariesText();
    hits.GetColumnSet();
    // What the window shows beside the cells: the tip of each row, its other databases, and the spectra of the first.
    constexpr int spectraRead = 3;
    for (int row = 0; row < hits.RowCount(); ++row) {
        hits.GetScoreSummary(row, {});
        hits.GetDatabasesText(row);
        if (row < spectraRead)
            static_cast<void>(hits.GetHitSpectrum(row, {.molecule = false}));
    }
    // Saved again, as the history keeps it, the list must read back whole.
    const QString again = "again.HLM";
    hits.WriteFile(again);
    CHitsCB reread(engine);
    if (!reread.ReadFile(engine.WorkFolder() + again, true) || reread.RowCount() != hits.RowCount() ||
        reread.GetTitle() != hits.GetTitle())
        std::abort();
    for (const HitColumn column : hits.GetColumnList()) {
        hits.GetColumnTitle(column);
        hits.GetColumnTitle(column, true);
        hits.SortByColumn(column);
        for (int row = 0; row < hits.RowCount(); ++row)
            hits.GetCellText(row, column);
    }
    return 0;
}
