#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <type_traits>

#include "base/text.h"

// Decimal numbers in texts, the same in every locale. Infinities, NaNs and values outside the type are not numbers.
namespace zarnms {

/// Takes the number at the start of `text` off it, with the white space before it. Without one `text` is unchanged.
template <typename Number>
std::optional<Number> TakeNumber(std::string_view& text) {
    std::string_view rest = text;
    while (!rest.empty() && IsSpace(rest.front()))
        rest.remove_prefix(1);
    if (rest.starts_with('+') && !rest.starts_with("+-"))
        rest.remove_prefix(1);

    Number value{};
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc())
        return std::nullopt;
    if constexpr (std::is_floating_point_v<Number>) {
        if (!std::isfinite(value))
            return std::nullopt;
    }
    text = rest.substr(static_cast<std::size_t>(end - rest.data()));
    return value;
}

/// The number that the whole text is, white space aside.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
    const auto value = TakeNumber<Number>(text);
    return Trim(text).empty() ? value : std::nullopt;
}

/// The number that the text begins with, or 0.
template <typename Number>
Number LeadingNumber(std::string_view text) {
    return TakeNumber<Number>(text).value_or(Number{});
}

}  // namespace zarnms
