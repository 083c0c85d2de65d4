#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zarnms {

static_assert(std::endian::native == std::endian::little, "the program's files are little-endian");

/// The longest string that the program's binary files hold.
inline constexpr std::size_t maxStreamStringLength = 4096;

/// Builds the bytes of one of the program's binary files: 4-byte integers, 1-byte flags, 8-byte reals, and strings
/// as a 4-byte count followed by the text.
class BinaryWriter {
public:
    template <typename T>
    void Write(const T& value) {
        static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>);
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }

    void WriteInt(std::int32_t value) { Write(value); }
    void WriteFlag(bool value) { Write<std::uint8_t>(value); }
    void WriteCount(std::size_t count) { WriteInt(static_cast<std::int32_t>(count)); }
    void WriteBytes(std::string_view raw) { bytes.append(raw); }

    /// Cuts the text at `maxStreamStringLength`, since no reader would take more.
    void WriteString(std::string_view text);

    /// The count, then each item through `writeItem(writer, item)`.
    template <typename Items, typename WriteItem>
    void WriteList(const Items& items, WriteItem writeItem) {
        WriteCount(static_cast<std::size_t>(items.size()));
        for (const auto& item : items) {
            writeItem(*this, item);
        }
    }

    /// The count, then the items as they lie in memory.
    template <typename T>
    void WriteList(const std::vector<T>& items) {
        WriteList(items, [](BinaryWriter& writer, const T& item) { writer.Write(item); });
    }

    const std::string& Bytes() const { return bytes; }

private:
    std::string bytes;
};

/// Reads what `BinaryWriter` wrote. A read that cannot be satisfied fails the stream, and every read of a failed
/// stream gives zero or nothing, so a caller reads a whole record and tests `Ok` once.
class BinaryReader {
public:
    /// The bytes must outlive the reader.
    explicit BinaryReader(std::string_view bytes) : rest(bytes) {}

    template <typename T>
    T Read() {
        static_assert(std::is_trivially_copyable_v<T> && !std::is_same_v<T, bool>);
        T value{};
        ReadBytes(sizeof value).copy(reinterpret_cast<char*>(&value), sizeof value);
        return value;
    }

    std::int32_t ReadInt() { return Read<std::int32_t>(); }
    bool ReadFlag() { return Read<std::uint8_t>() != 0; }
    std::string_view ReadBytes(std::size_t size);
    std::string ReadString();

    /// The length of a list whose items take at least `itemSize` bytes each. Fails the stream when it is negative,
    /// above `limit` or more than the remaining bytes could hold, so the result is safe to allocate.
    std::size_t ReadCount(std::size_t itemSize, std::size_t limit = SIZE_MAX);

    /// What `WriteList` wrote: the results of `readItem(reader)`, which takes at least `itemSize` bytes each time.
    template <typename ReadItem>
    auto ReadList(std::size_t itemSize, ReadItem readItem, std::size_t limit = SIZE_MAX) {
        std::vector<std::invoke_result_t<ReadItem, BinaryReader&>> items;
        const std::size_t count = ReadCount(itemSize, limit);
        items.reserve(count);
        while (items.size() < count && Ok()) {
            items.push_back(readItem(*this));
        }
        return items;
    }

    template <typename T>
    std::vector<T> ReadList() {
        return ReadList(sizeof(T), [](BinaryReader& reader) { return reader.Read<T>(); });
    }

    void Fail();
    bool Ok() const { return !failed; }
    std::size_t Remaining() const { return rest.size(); }

private:
    std::string_view rest;
    bool failed = false;
};

}  // namespace zarnms
