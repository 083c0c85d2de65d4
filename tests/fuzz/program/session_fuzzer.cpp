#include "base/binary_stream.h"
#include "common/libraries/library_entry.h"
#include "common/libraries/library_list.h"
#include "common/spectrum/spectrum_data.h"
#include "fuzz_files.h"
#include "fuzz_program.h"

/// The parts of "ZARNMS.SPL" that need no window: the spectra of the Spec List after the magic number, then the seal
/// that follows the records, as the session reads it once its hash holds: the library list, the hash of the copy of
/// the structures and the tagged identities of the libraries. The Compare window reads what lies between the two.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms;
    BinaryReader stream(test::AsText(data, size));
    stream.ReadInt();
    std::vector<SpectrumLocator> locators;
    for (int left = stream.ReadInt(); left > 0 && stream.Ok(); --left)
        locators.push_back(CSpectrumData::Read(stream).locator);
    std::vector<LibraryEntry> libraries = ReadLibraryEntries(stream);
    stream.Read<std::uint64_t>();
    ReadLibraryIdentities(stream, libraries);
    const CLibraryList savedWith(std::move(libraries));
    // What the spectra of the Spec List and the Compare window are checked against.
    const CLibraryList& installed = test::FuzzEngine().engine.Libraries();
    for (const SpectrumLocator& locator : locators)
        static_cast<void>(installed.IsReplaced(locator, savedWith));
    return 0;
}
