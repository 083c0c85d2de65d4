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

struct IndexFileHeader {
    std::uint32_t magic;
    std::uint32_t version;
    std::int64_t libraryIdentity;
    std::int64_t revision;
    std::int32_t highestNumber;
    std::uint32_t sectionCount;
};

struct BlockTableHeader {
    std::uint32_t magic;
    std::uint32_t blockSize;
    std::uint32_t sectionCount;
    std::uint32_t checksum;
};

/// Where each section of an index file lies, its offset and size; the last is the table of the blocks' checksums.
inline std::vector<std::pair<std::size_t, std::size_t>> IndexSections(const std::string& file) {
    constexpr std::size_t alignment = 64;
    IndexFileHeader header{};
    if (file.size() < sizeof header)
        return {};
    std::memcpy(&header, file.data(), sizeof header);
    std::size_t offset = sizeof header + header.sectionCount * sizeof(std::uint64_t);
    std::vector<std::pair<std::size_t, std::size_t>> sections;
    for (std::uint32_t i = 0; i < header.sectionCount; ++i) {
        std::uint64_t size = 0;
        std::memcpy(&size, file.data() + sizeof header + i * sizeof size, sizeof size);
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
    BlockTableHeader table{};
    std::memcpy(&table, file.data() + tableOffset, sizeof table);
    std::size_t word = tableOffset + sizeof table;
    for (std::size_t i = 0; i + 1 < sections.size(); ++i) {
        const auto [offset, size] = sections[i];
        for (std::size_t block = 0; block * table.blockSize < size; ++block) {
            const std::size_t first = block * table.blockSize;
            const std::uint32_t sum = engine::BlockChecksum(
                std::string_view(file).substr(offset + first, std::min<std::size_t>(table.blockSize, size - first)));
            std::memcpy(file.data() + word, &sum, sizeof sum);
            word += sizeof sum;
        }
    }
    table.checksum =
        engine::BlockChecksum(std::string_view(file).substr(tableOffset + sizeof table, tableSize - sizeof table));
    std::memcpy(file.data() + tableOffset, &table, sizeof table);
    uLong whole = 0;
    for (const auto& [offset, size] : sections) {
        if (size > 0)
            whole = crc32_z(whole, reinterpret_cast<const Bytef*>(file.data() + offset), size);
    }
    const auto sum = static_cast<std::uint32_t>(whole);
    std::memcpy(file.data() + file.size() - sizeof sum, &sum, sizeof sum);
}

}  // namespace zarnms::test
