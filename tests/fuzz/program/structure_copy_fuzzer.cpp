#include "common/engine_client/structure_files.h"
#include "fuzz_files.h"
#include "fuzz_program.h"

/// "$zarnms$.sdf", the copy of the structures of imported spectra by which a session names them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms;
    test::FuzzEngine();
    const auto file = OpenedStructureFile::Open(FromPath(test::WriteInput("$zarnms$.sdf", data, size)));
    if (!file)
        return 0;
    // A session holds few structures; the first of them stand for the rest.
    constexpr int listed = 20;
    int position = 1;
    file->ListFileStructures(listed, {}, position);
    for (int number = 1; number <= listed; ++number)
        static_cast<void>(file->ReadListedStructure(number));  // only its reading is fuzzed
    return 0;
}
