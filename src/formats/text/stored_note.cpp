/*
 * Stores a note one UTF-8 character at a time, spelling out those that code page 1252 lacks; ASCII
 * or invalid UTF-8 goes whole to `ToStoredText`.
 */
#include "formats/text/stored_note.h"

#include <algorithm>
#include <bit>

#include "base/code_page.h"
#include "base/spelled_names.h"
#include "formats/text/outside_text.h"

namespace zarnms::formats {
namespace {

std::string InNote(std::string_view character) {
    // Code page 1252 has the micro sign but no Greek mu, so a mu is stored as that sign.
    constexpr std::string_view greekMu = "\u03BC";
    constexpr std::string_view microSign = "\u00B5";
    const std::string own = Utf8ToCp1252(character == greekMu ? microSign : character);
    return own.front() != substituteCharacter ? own : SpellOutName(Utf8ToStoredName(character));
}

}  // namespace

std::string ToStoredNote(std::string_view text) {
    // Byte CE is 11001110, two leading ones, so two bytes; ASCII gives 0, taken as 1 below.
    const auto lengthOfSequence = [](unsigned char lead) { return static_cast<std::size_t>(std::countl_one(lead)); };
    if (std::ranges::none_of(text, lengthOfSequence) || !IsValidUtf8(text))
        return ToStoredText(text);
    std::string stored;
    while (!text.empty()) {
        const std::string_view character = text.substr(0, std::max<std::size_t>(lengthOfSequence(text.front()), 1));
        stored += character.size() == 1 ? ToStoredText(character) : InNote(character);
        text.remove_prefix(character.size());
    }
    return stored;
}

}  // namespace zarnms::formats
