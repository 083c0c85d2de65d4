#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zarnms::chem {

/// 50000 gives "50-00-0". A number too short for three groups is padded with zeros; 0, "no number", gives "0".
std::string Cas2Str(std::uint32_t number);

/// Reads digits with or without hyphens and blanks. Any other text, or a number too large, gives 0.
std::uint32_t Str2Cas(std::string_view text);

/// Where a compound has no CAS number, its negated registry number may stand in; this tells the two apart.
constexpr bool IsCasNumber(std::uint32_t number) {
    constexpr std::uint32_t firstNegatedNumber = 0xFD050F80;
    return number != 0 && number < firstNegatedNumber;
}

/// Whether the check digit is right. 0, "no number", is correct.
bool bIsCasCorrect(std::uint32_t number);

}  // namespace zarnms::chem
