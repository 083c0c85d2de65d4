#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/elu.h"

/// The description of a component, "|SC120|CN3|RT4.1800...", that ELU files and result tables carry.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms::formats;
    const ComponentDescription read = ParseComponentDescription({reinterpret_cast<const char*>(data), size});
    // What is written is rounded once; read and written again it must not move.
    const std::string text = ToText(read);
    if (ToText(ParseComponentDescription(text)) != text)
        std::abort();
    return 0;
}
