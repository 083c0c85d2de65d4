#include "base/error.h"
#include "deconv/model/table/result_readers.h"
#include "fuzz_files.h"
#include "fuzz_program.h"

/// The result TSVs of EI, MS/MS and peptide runs, as the Chromatogram window loads them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms;
    const std::string_view table = test::AsText(data, size);
    const auto tryReading = [](const auto& read) {
        try {
            read();
        } catch (const Error&) {
        }
    };
    tryReading([&] { ReadEiResults(table); });
    for (const auto kind : {DravoResultKind::Tandem, DravoResultKind::Peptide})
        tryReading([&] { ReadTandemResults(table, kind); });
    return 0;
}
