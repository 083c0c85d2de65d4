#include <cstdint>
#include <cstdlib>

#include "base/error.h"
#include "fuzz_files.h"
#include "runkelpa/command_file.h"

/// RunKelpa's command file: the search program and its arguments, over lines joined by carets.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms;
    try {
        const kelpa::SearchCommand command = kelpa::ReadCommandFile(test::WriteInput("command.txt", data, size));
        if (command.program.empty())
            std::abort();
    } catch (const Error&) {
    }
    return 0;
}
