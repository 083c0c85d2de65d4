#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/library/block_checksum.h"

// An index file changed and sealed again, its checksums made to agree with what it now holds, as a file written by a
// faulty build or made on purpose would be.

namespace zarnms::test {

/// Of the header: its size and where it keeps the count of sections, after the version, the identity, the revision
/// and the highest number.
constexpr std::size_t indexHeaderSize = 32;
constexpr std::size_t sectionCountAt = 28;
/// Of the block table's header: its size, and where it keeps the size of a block and the checksum of the checksums.
constexpr std::size_t blockTableHeaderSize = 16;
constexpr std::size_t blockSizeAt = 4;
constexpr std::size_t tableChecksumAt = 12;

template <typename T>
T ReadAt(const std::string& file, std::size_t offset) {
    T value{};
    std::memcpy(&value, file.data() + offset, sizeof value);
    return value;
}

/// Where each section of an index file lies, its offset and size; the last is the table of the blocks' checksums.
inline std::vector<std::pair<std::size_t, std::size_t>> IndexSections(const std::string& file) {
    constexpr std::size_t alignment = 64;
    if (file.size() < indexHeaderSize)
        return {};
    const auto count = ReadAt<std::uint32_t>(file, sectionCountAt);
    std::size_t offset = indexHeaderSize + count * sizeof(std::uint64_t);
    std::vector<std::pair<std::size_t, std::size_t>> sections;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto size = ReadAt<std::uint64_t>(file, indexHeaderSize + i * sizeof(std::uint64_t));
        offset += (alignment - offset % alignment) % alignment;
        sections.emplace_back(offset, size);
        offset += size;
    }
    return sections;
}

/// Makes the block table and the checksum at the end agree with the other sections again.
inline void SealIndex(std::string& file) {
    const auto sections = IndexSections(file);
    const auto [tableOffset, tableSize] = sections.back();
    const auto blockSize = ReadAt<std::uint32_t>(file, tableOffset + blockSizeAt);
    std::size_t word = tableOffset + blockTableHeaderSize;
    for (std::size_t i = 0; i + 1 < sections.size(); ++i) {
        const auto [offset, size] = sections[i];
        for (std::size_t first = 0; first < size; first += blockSize) {
            const std::uint32_t sum = engine::BlockChecksum(
                std::string_view(file).substr(offset + first, std::min<std::size_t>(blockSize, size - first)));
            std::memcpy(file.data() + word, &sum, sizeof sum);
            word += sizeof sum;
        }
    }
    const std::uint32_t sums = engine::BlockChecksum(
        std::string_view(file).substr(tableOffset + blockTableHeaderSize, tableSize - blockTableHeaderSize));
    std::memcpy(file.data() + tableOffset + tableChecksumAt, &sums, sizeof sums);
    uLong whole = 0;
    for (const auto& [offset, size] : sections) {
        if (size > 0)
            whole = crc32_z(whole, reinterpret_cast<const Bytef*>(file.data() + offset), size);
    }
    const auto sum = static_cast<std::uint32_t>(whole);
    std::memcpy(file.data() + file.size() - sizeof sum, &sum, sizeof sum);
}

}  // namespace zarnms::test
