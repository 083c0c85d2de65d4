#include <cstdint>
#include <cstdlib>

#include "base/error.h"
#include "engine/lookup/number_lists.h"
#include "fuzz_files.h"

/// A file of ID or CAS numbers, named after "f=" where a search asks for a list of numbers.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms;
    const std::string asked = "f=" + test::WriteInput("numbers.txt", data, size).string();
    try {
        const IdRanges ids = engine::ReadIdList(asked);
        // Ascending, apart and positive, as the searches take them.
        for (std::size_t i = 0; i < ids.ranges.size(); ++i) {
            const IdRange& range = ids.ranges[i];
            if (range.low <= 0 || range.high < range.low || (i > 0 && range.low <= ids.ranges[i - 1].high))
                std::abort();
        }
    } catch (const Error&) {
    }
    try {
        static_cast<void>(engine::ReadCasList(asked));  // only its reading is fuzzed
    } catch (const Error&) {
    }
    return 0;
}
