#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace zarnms {

/// A field of a packed block: a `T` that may lie at any address. It converts to and from `T`, so it reads like a plain
/// field, and a struct made of such fields has no padding. Templates that deduce their argument need `Get()`.
template <typename T>
class Unaligned {
public:
    Unaligned() = default;
    constexpr Unaligned(T value) : bytes(std::bit_cast<Bytes>(value)) {}

    constexpr T Get() const {
        if (std::is_constant_evaluated())
            return std::bit_cast<T>(bytes);
        // The same bytes; clang's static analyzer cannot follow a pointer that bit_cast has made, and crashes on it.
        T value{};
        std::memcpy(&value, bytes.data(), bytes.size());
        return value;
    }
    constexpr operator T() const { return Get(); }

    T operator->() const requires std::is_pointer_v<T> { return Get(); }

    constexpr Unaligned& operator|=(T bits) { return *this = static_cast<T>(Get() | bits); }
    constexpr Unaligned& operator&=(T bits) { return *this = static_cast<T>(Get() & bits); }
    constexpr Unaligned& operator+=(T step) { return *this = static_cast<T>(Get() + step); }

private:
    // NOLINTNEXTLINE(bugprone-sizeof-expression): a field may hold a pointer, whose own bytes are wanted
    using Bytes = std::array<unsigned char, sizeof(T)>;
    Bytes bytes;
};

/// Lets {fmt} print a field as its value.
template <typename T>
requires std::is_arithmetic_v<T>
constexpr T format_as(Unaligned<T> field) {
    return field;
}

using PackedInt16 = Unaligned<std::int16_t>;
using PackedInt32 = Unaligned<std::int32_t>;
using PackedUInt32 = Unaligned<std::uint32_t>;
using PackedFloat = Unaligned<float>;
using PackedDouble = Unaligned<double>;
template <typename T>
using PackedPointer = Unaligned<T*>;

static_assert(std::is_trivial_v<PackedInt32> && alignof(PackedDouble) == 1 && sizeof(PackedPointer<char>) == 8);

}  // namespace zarnms

/// Pins a field of a packed block to its place in the engine's interface.
#define ZARNMS_FIELD_AT(Block, field, offset) static_assert(offsetof(Block, field) == (offset))
