/*
 * Converts texts between code page 1252, UTF-8 and UTF-16, one character at a time, with a 32-bit
 * character as the middle form. `TakeUtf8` and `AppendUtf8` do the UTF-8 side, and `upperBlock`
 * serves both directions of the code page. What cannot be converted becomes the substitute
 * character instead of failing the whole text. The conversion of names also swaps certain
 * characters before they are looked up.
 */
#include "base/code_page.h"

#include <algorithm>
#include <bit>
#include <climits>

#include "base/text.h"

namespace zarnms {
namespace {

constexpr char32_t firstNonAscii = 0x80;
constexpr char32_t lastLatin1 = 0xFF;
// Larger than anything that four bytes of UTF-8 can encode, and absent from the code page, so it
// ends up as the substitute character.
constexpr char32_t invalidCharacter = 0xFFFFFFFF;

/// Bytes 0x80 to 0x9F, the only ones in which the code page differs from Latin-1. Unassigned ones map to themselves.
constexpr std::array<char32_t, 32> upperBlock{0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                              0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool InUpperBlock(char32_t code) {
    return code >= firstNonAscii && code < firstNonAscii + upperBlock.size();
}

/// Takes one character off a UTF-8 text, or one byte when that starts no valid character.
char32_t TakeUtf8(std::string_view& text) {
    // Indexed by the length in bytes. A character below the entry was written longer than it need
    // be: C0 80 decodes to 0, less than 0x80, and is refused.
    constexpr std::array<char32_t, 5> smallestOfLength{0, 0, 0x80, 0x800, 0x10000};
    const auto lead = static_cast<unsigned char>(text.front());
    // The leading one bits give the length: none for ASCII, two to four for a longer character.
    // Exactly one marks a continuation byte, which cannot come first.
    const auto length = static_cast<std::size_t>(std::countl_one(lead));
    // Only the lead byte goes before the checks, so a failure uses up one byte and the caller's
    // loop still moves on. The text must not be empty.
    text.remove_prefix(1);
    if (length == 0)
        return lead;
    if (length == 1 || length >= smallestOfLength.size() || text.size() < length - 1)
        return invalidCharacter;

    // Keeps the payload bits of the lead byte. For E2 82 AC the length is 3 and the mask 0x0F,
    // which leaves 2; the next bytes make it 0x82 and then 0x20AC.
    char32_t character = lead & (0x7FU >> length);
    for (const char byte : text.substr(0, length - 1)) {
        if ((byte & 0xC0) != 0x80)
            return invalidCharacter;
        character = character << 6 | (byte & 0x3F);
    }
    if (character < smallestOfLength[length])
        return invalidCharacter;
    text.remove_prefix(length - 1);
    return character;
}

/// Enough for the basic plane, which holds all that the code page maps to.
void AppendUtf8(std::string& text, char32_t character) {
    if (character < firstNonAscii) {
        text += static_cast<char>(character);
        return;
    }
    if (character < 0x800) {
        text += static_cast<char>(0xC0 | character >> 6);
    } else {
        text += static_cast<char>(0xE0 | character >> 12);
        text += static_cast<char>(0x80 | (character >> 6 & 0x3F));
    }
    text += static_cast<char>(0x80 | (character & 0x3F));
}

}  // namespace

char32_t CharacterOfCp1252(char byte) {
    const char32_t code = static_cast<unsigned char>(byte);
    return InUpperBlock(code) ? upperBlock[code - firstNonAscii] : code;
}

std::optional<char> Cp1252OfCharacter(char32_t character) {
    // Codes 0x80 to 0x9F must go through the table: 0x81 is found there as itself, while 0x80 is
    // not and has no byte, since byte 0x80 means 0x20AC.
    if (character <= lastLatin1 && !InUpperBlock(character))
        return static_cast<char>(character);
    const auto found = std::ranges::find(upperBlock, character);
    if (found == upperBlock.end())
        return std::nullopt;
    return static_cast<char>(firstNonAscii + (found - upperBlock.begin()));
}

std::string Cp1252ToUtf8(std::string_view text) {
    std::string result;
    for (const char byte : text)
        AppendUtf8(result, CharacterOfCp1252(byte));
    return result;
}

std::string Utf8ToCp1252(std::string_view text) {
    std::string result;
    // Each byte that starts no valid character gives a substitute of its own, so a text cut off
    // after E2 82 gives two.
    while (!text.empty())
        result += Cp1252OfCharacter(TakeUtf8(text)).value_or(substituteCharacter);
    return result;
}

std::optional<std::string> Utf16ToUtf8(std::string_view bytes) {
    const bool littleEndian = bytes.starts_with("\xFF\xFE");
    if (!littleEndian && !bytes.starts_with("\xFE\xFF"))
        return std::nullopt;
    std::string text;
    // Starts behind the byte order mark. An odd byte at the end makes no unit and is dropped.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto high = static_cast<unsigned char>(bytes[littleEndian ? i + 1 : i]);
        const auto low = static_cast<unsigned char>(bytes[littleEndian ? i : i + 1]);
        // Records have no room for the characters that take two units.
        const bool isSurrogate = high >= 0xD8 && high <= 0xDF;
        // A pair of surrogates gives two substitutes, one for each unit.
        AppendUtf8(text, static_cast<char32_t>(isSurrogate ? substituteCharacter : high << CHAR_BIT | low));
    }
    return text;
}

bool IsValidUtf8(std::string_view text) {
    while (!text.empty()) {
        if (TakeUtf8(text) == invalidCharacter)
            return false;
    }
    return true;
}

std::string OutsideTextToCp1252(std::string_view text) {
    // Plain ASCII is valid UTF-8 and comes out the same either way.
    return IsValidUtf8(text) ? Utf8ToCp1252(text) : std::string(text);
}

std::string Utf8ToStoredName(std::string_view name) {
    constexpr char32_t zeroWidthSpace = 0x200B;
    constexpr char32_t prime = 0x2032;

    std::string stored;
    while (!name.empty()) {
        char32_t character = TakeUtf8(name);
        if (character == zeroWidthSpace)
            continue;
        if (character == prime)
            character = '\'';
        else if (const auto greek = std::ranges::find(greekLetters, character, &GreekLetter::shown);
                 greek != greekLetters.end())
            character = greek->stored;
        // The stored forms of the Greek letters lie outside the upper block, so they pass as
        // single bytes: alpha becomes 0xE0.
        stored += Cp1252OfCharacter(character).value_or(substituteCharacter);
    }
    return stored;
}

}  // namespace zarnms
