/*
 * Writes the input under the name of the library search's history, loads it from that same folder
 * into a fresh history and builds its numbered titles.
 */
#include "fuzz_files.h"
#include "fuzz_program.h"
#include "search/model/search_history.h"

/// The history of a search window, "Library.his" or "Other.his".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms;
    const QString folder = FromPath(test::FuzzFolder().Path());
    test::WriteInput(CSearchHistory::librarySearchFile, data, size);
    CSearchHistory history;
    history.Load(folder, CSearchHistory::librarySearchFile);
    history.NumberedTitles();
    return 0;
}
