#pragma once

#include <cstdint>
#include <string_view>

namespace zarnms::engine {

/// The CRC-32C of the bytes, which checks an index file's blocks. Processors with SSE 4.2 compute it in an
/// instruction, several times faster than a CRC-32 from a table; others take the table, with the same result.
std::uint32_t BlockChecksum(std::string_view bytes);
/// The same from the table alone.
std::uint32_t PortableBlockChecksum(std::string_view bytes);

}  // namespace zarnms::engine
