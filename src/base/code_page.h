#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// Code page 1252, in which libraries and the program's text files hold their texts.
namespace zarnms {

/// Stands for a character that the code page lacks.
inline constexpr char substituteCharacter = '?';

char32_t CharacterOfCp1252(char byte);
std::optional<char> Cp1252OfCharacter(char32_t character);

std::string Cp1252ToUtf8(std::string_view text);
std::string Utf8ToCp1252(std::string_view text);

bool IsValidUtf8(std::string_view text);

/// The UTF-8 form of a text whose byte order mark shows it to be UTF-16; nothing for any other.
std::optional<std::string> Utf16ToUtf8(std::string_view bytes);

/// A text from another program, whose encoding is not stated: UTF-8 when it is valid as that, else already 1252.
std::string OutsideTextToCp1252(std::string_view text);

/// Compound names keep Greek letters and the plus-minus sign as characters that the code page has.
struct GreekLetter {
    char32_t stored;
    char32_t shown;
};

inline constexpr std::array<GreekLetter, 12> greekLetters{{
    {0xE0, U'α'},
    {0xE1, U'β'},
    {0xE7, U'γ'},
    {0xEB, U'δ'},
    {0xEE, U'ε'},
    {0xE3, U'π'},
    {0xE5, U'σ'},
    {0xE6, U'μ'},
    {0xF1, U'±'},
    {0xFC, U'η'},
    {0xEA, U'ω'},
    {0x7F, U'Δ'},
}};

/// The stored form, in code page 1252, of a name in UTF-8. Primes become apostrophes; zero-width spaces go.
std::string Utf8ToStoredName(std::string_view name);

}  // namespace zarnms
