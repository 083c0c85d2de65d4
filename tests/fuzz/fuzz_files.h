#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "support/temp_folder.h"

// For readers that open a file on disk: each input is written there first.

namespace zarnms::test {

/// One folder for the whole run of a target.
inline const TempFolder& FuzzFolder() {
    static const TempFolder folder;
    return folder;
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Replaces the file of that name in the folder by the input.
inline std::filesystem::path WriteInput(const std::filesystem::path& name, const std::uint8_t* data, std::size_t size) {
    return FuzzFolder().Write(name, AsText(data, size));
}

}  // namespace zarnms::test
