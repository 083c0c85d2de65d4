#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "formats/runs/run_file.h"

/// The content chooses among the XML formats. netCDF files would test that library and not our code.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms::formats;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!bytes.starts_with('<'))
        return -1;
    try {
        ReadRun("input", bytes, [](Scan&& scan) {
            if (scan.mz.size() != scan.intensities.size() || !std::ranges::is_sorted(scan.mz))
                std::abort();
        });
    } catch (const RunError&) {
        return 0;
    }
    return 0;
}
