#include "deconv/model/runs/run_files.h"
#include "deconv/model/runs/run_record.h"
#include "fuzz_files.h"
#include "fuzz_program.h"

/// The ".run" record of an analysis in the identifications folder, and the report of its settings.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms;
    static CSearchEngine engine;
    engine.Companions().identificationsFolder = FromPath(test::FuzzFolder().Path());
    test::WriteInput("input.run", data, size);
    if (const auto run = ReadRunFile(engine.Companions(), "input")) {
        FormatRunOptions(*run);
        FormatRunDate(*run);
    }
    return 0;
}
