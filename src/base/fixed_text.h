#pragma once

#include <algorithm>
#include <span>
#include <string_view>

// Zero-terminated texts in fields of a fixed size, as the engine's packed blocks hold them.
namespace zarnms {

/// The text of a field, which ends with the field when it has no terminator.
inline std::string_view FieldText(std::span<const char> field) {
    return {field.data(), static_cast<std::size_t>(std::ranges::find(field, '\0') - field.begin())};
}

/// Stores as much of `text` as fits before a terminator, and tells whether that was all of it.
inline bool SetFieldText(std::span<char> field, std::string_view text) {
    if (field.empty())
        return false;
    const std::size_t length = text.copy(field.data(), field.size() - 1);
    field[length] = '\0';
    return length == text.size();
}

}  // namespace zarnms
