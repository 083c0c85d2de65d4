/*
 * Converts CAS numbers between text and a plain integer whose last digit is the check digit, and
 * verifies that digit.
 */
#include "chem/cas_number.h"

#include <fmt/format.h>

#include <limits>

namespace zarnms::chem {

std::string Cas2Str(std::uint32_t number) {
    if (number == 0)
        return "0";
    return fmt::format("{}-{:02}-{}", number / 1000, number / 10 % 100, number % 10);
}

std::uint32_t Str2Cas(std::string_view text) {
    std::uint64_t number = 0;
    for (const char c : text) {
        if (c == '-' || c == ' ' || c == '\t')
            continue;
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is.
        if (number > std::numeric_limits<std::uint32_t>::max())
            return 0;
    }
    return static_cast<std::uint32_t>(number);
}

bool bIsCasCorrect(std::uint32_t number) {
    std::uint32_t sum = 0;
    // Weights grow from the right, check digit excluded: 7732-18-5 gives 8*1 + 1*2 + 2*3 + 3*4 +
    // 7*5 + 7*6 = 105, which ends in 5.
    for (std::uint32_t rest = number / 10, place = 1; rest > 0; rest /= 10, ++place)
        sum += place * (rest % 10);
    return sum % 10 == number % 10;
}

}  // namespace zarnms::chem
