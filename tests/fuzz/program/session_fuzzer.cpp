#include "base/binary_stream.h"
#include "common/libraries/library_entry.h"
#include "common/spectrum/spectrum_data.h"
#include "fuzz_files.h"
#include "fuzz_program.h"

/// The parts of "ZARNMS.SPL" that need no window: the spectra of the Spec List after the magic number, and the library
/// list of the seal at the end with their identities. The Compare window reads what lies between.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms;
    BinaryReader stream(test::AsText(data, size));
    stream.ReadInt();
    for (int left = stream.ReadInt(); left > 0 && stream.Ok(); --left)
        CSpectrumData::Read(stream);
    std::vector<LibraryEntry> libraries = ReadLibraryEntries(stream);
    ReadLibraryIdentities(stream, libraries);
    return 0;
}
