#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace zarnms::engine {

class Library;

/// Finds the compounds of the main library that are one another's equivalents by InChIKey. It closes with its
/// destruction. A compound goes by its structure number: its CAS number or, without one, its negated registry number.
class KeyEquivalents {
public:
    static constexpr std::size_t maxEquivalents = 403;

    /// With `derivatives` a compound and its derivatives count as equivalents too. Nothing when the library cannot be
    /// read or lacks the index that is needed.
    [[nodiscard]] static std::optional<KeyEquivalents> MSICHI_OpenDBEx(const std::filesystem::path& libraryFolder,
                                                                       bool derivatives);

    /// The other compounds with the same key, and on request those that differ only in isotopes or in stereochemistry.
    std::vector<std::uint32_t> MSICHI_GetEq(std::uint32_t structureNumber, bool isotope, bool stereo) const;

private:
    std::shared_ptr<const Library> library;
    bool derivatives = false;
};

}  // namespace zarnms::engine
