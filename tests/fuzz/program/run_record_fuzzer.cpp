#include <cstdlib>

#include "deconv/model/runs/run_files.h"
#include "deconv/model/runs/run_record.h"
#include "fuzz_files.h"
#include "fuzz_program.h"

/// The ".run" record of an analysis in the identifications folder, the report of its settings, and its libraries'
/// identities against those installed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms;
    CSearchEngine& engine = test::FuzzEngine().engine;
    engine.Companions().identificationsFolder = FromPath(test::FuzzFolder().Path());
    test::WriteInput("input.run", data, size);
    if (const auto run = ReadRunFile(engine.Companions(), "input")) {
        FormatRunOptions(*run);
        FormatRunDate(*run);
        // An identity for each library, or none.
        if (!run->libraryIdentities.empty() && std::ssize(run->libraryIdentities) != run->libraries.size())
            std::abort();
        // Those of linked parts only beside them, each part named.
        if (!run->partIdentities.empty() && run->libraryIdentities.empty())
            std::abort();
        for (const auto& [part, identity] : run->partIdentities) {
            if (part.isEmpty())
                std::abort();
        }
        run->LibrariesMadeAnew(engine.Libraries());
    }
    return 0;
}
