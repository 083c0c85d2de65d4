#include <array>
#include <cstdlib>
#include <cstring>

#include "base/error.h"
#include "engine/library/library.h"
#include "engine/library_builder.h"
#include "formats/spectrum_record.h"
#include "fuzz_files.h"

// A library's memory-mapped index files, here its catalogue: the header, the section sizes and the checksum decide
// whether a file may be used, since searches then follow its offsets unchecked.

namespace {

const std::filesystem::path& FuzzLibrary() {
    static const std::filesystem::path folder = [] {
        using namespace zarnms;
        std::array<formats::Spectrum, 3> spectra;
        for (int number = 0; auto& spectrum : spectra) {
            spectrum.name = "Compound " + std::to_string(++number);
            spectrum.peaks = {{.mz = 40 + number, .abundance = 999}};
        }
        const auto path = test::FuzzFolder() / "library";
        engine::BuildLibrary(path, engine::LibraryKind::User, spectra);
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms;
    const auto& folder = FuzzLibrary();
    const engine::Library library(folder);
    // The seeds come from another library; the identity in the header says which one a file belongs to.
    std::string bytes(test::AsText(data, size));
    constexpr std::size_t identityOffset = 8;
    if (const std::int64_t identity = library.Identity(); bytes.size() >= identityOffset + sizeof identity)
        std::memcpy(bytes.data() + identityOffset, &identity, sizeof identity);
    test::FuzzFolder().Write(folder.filename() / engine::catalogueIndex.FileName(library.Kind()), bytes);
    try {
        library.HasIndex(engine::catalogueIndex);
        if (std::ssize(library.Catalogue()) < library.HighestNumber())
            std::abort();
        for (int number = 1; number <= library.HighestNumber(); ++number)
            library.FindSummary(number);
    } catch (const Error&) {
        return 0;
    }
    return 0;
}
