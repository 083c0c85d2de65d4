/*
 * Holds the bounds checks on which reading and writing of strings and counts rest.
 */
#include "base/binary_stream.h"

namespace zarnms {

void BinaryWriter::WriteString(std::string_view text) {
    // Cut before the count is written, so that count and bytes agree.
    text = text.substr(0, maxStreamStringLength);
    WriteCount(text.size());
    WriteBytes(text);
}

std::string_view BinaryReader::ReadBytes(std::size_t size) {
    if (size > rest.size()) {
        Fail();
        return {};
    }
    const std::string_view taken = rest.substr(0, size);
    rest.remove_prefix(size);
    return taken;
}

std::string BinaryReader::ReadString() {
    const std::string_view bytes = ReadBytes(ReadCount(1, maxStreamStringLength));
    return std::string(bytes.substr(0, bytes.find('\0')));
}

std::size_t BinaryReader::ReadCount(std::size_t itemSize, std::size_t limit) {
    const std::int32_t stated = ReadInt();
    const auto count = static_cast<std::size_t>(stated);
    // With 10 bytes left and items of 4, a count of 2 passes and 3 fails, as 12 exceeds 10.
    if (stated < 0 || count > limit || count * itemSize > rest.size()) {
        Fail();
        return 0;
    }
    return count;
}

void BinaryReader::Fail() {
    failed = true;
    // With nothing left, later reads come up short too.
    rest = {};
}

}  // namespace zarnms
