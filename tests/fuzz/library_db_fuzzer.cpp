#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "base/error.h"
#include "engine/library/record_store.h"
#include "fuzz_files.h"

/// The SQLite file of a library, with the spectra, structures and evaluations that its rows hold, read in each way
/// that the library reads it. Each way may fail by itself, as a damaged file fails some queries and not others.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms;
    using Store = engine::RecordStore;
    test::WriteInput(engine::storeFileName, data, size);
    std::optional<Store> store;
    try {
        store.emplace(test::FuzzFolder().Path(), engine::sql::Database::Access::Existing);
    } catch (const Error&) {
        return 0;
    }
    const auto attempt = [](const auto& read) {
        try {
            read();
        } catch (const Error&) {
        }
    };
    // A few rows are enough: each is read alike, and a damaged file may claim any number of them.
    constexpr int rows = 20;
    attempt([&] {
        for (const auto& row : store->ReadAfter(0, rows)) {
            store->Evaluations(row.spectrum.idNumber);
            if (row.structure != 0)
                static_cast<void>(store->ReadStructure(row.structure));  // only its reading is fuzzed
        }
    });
    attempt([&] {
        std::vector<int> numbers;
        const std::int64_t last = store->LastNumber();
        for (std::int64_t number = store->FirstNumber(); number <= last && numbers.size() < rows; ++number)
            numbers.push_back(static_cast<int>(number));
        if (store->ReadEach(numbers).size() != numbers.size())
            std::abort();
        if (!numbers.empty()) {
            static_cast<void>(store->Read(numbers.back()));
            store->StructureOf(numbers.back());
        }
    });
    attempt([&] { store->ChangesSince(0); });
    for (const auto key : {Store::Key::Cas, Store::Key::RegistryNumber, Store::Key::CompoundId}) {
        attempt([&] { store->Find(key, 0, INT64_MAX); });
        attempt([&] { store->Highest(key); });
    }
    attempt([&] { store->HasPrecursors(); });
    attempt([&] { store->StructureCount(); });
    attempt([&] { store->Refresh(); });
    return 0;
}
