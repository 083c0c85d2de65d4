#include "engine/library/references.h"
#include "fuzz_files.h"

/// A library's "references.txt". The first line serves also as the comment of the spectrum that asks.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms;
    const std::string_view text = test::AsText(data, size);
    test::WriteInput("references.txt", data, size);
    engine::FindReferences(test::FuzzFolder().Path(), text.substr(0, text.find('\n')));
    return 0;
}
