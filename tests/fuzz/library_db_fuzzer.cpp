#include "base/error.h"
#include "engine/library/record_store.h"
#include "fuzz_files.h"

/// The SQLite file of a library, with the spectra, structures and evaluations that its rows hold.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms;
    test::WriteInput(engine::storeFileName, data, size);
    try {
        engine::RecordStore store(test::FuzzFolder().Path(), engine::sql::Database::Access::Existing);
        // A few rows are enough: each is read alike, and a damaged file may claim any number of them.
        constexpr int rows = 20;
        for (const auto& row : store.ReadAfter(0, rows)) {
            store.Evaluations(row.spectrum.idNumber);
            if (row.structure != 0)
                static_cast<void>(store.ReadStructure(row.structure));  // only its reading is fuzzed
        }
        store.ChangesSince(0);
        store.Find(engine::RecordStore::Key::Cas, 0, INT64_MAX);
    } catch (const Error&) {
        return 0;
    }
    return 0;
}
