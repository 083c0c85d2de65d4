/*
 * Copies a stored name byte by byte, replacing each byte whose CP1252 character is listed in
 * `greekLetters` with the entry of `spellings` at the same index.
 */
#include "base/spelled_names.h"

#include <algorithm>
#include <array>

#include "base/code_page.h"

namespace zarnms {
namespace {

/// In the order of `greekLetters`.
constexpr std::array<std::string_view, greekLetters.size()> spellings{".alpha.",   ".beta.", ".gamma.", ".delta.",
                                                                      ".epsilon.", ".pi.",   ".sigma.", ".mu.",
                                                                      ".+/-.",     ".eta.",  ".omega.", ".DELTA."};

}  // namespace

std::string SpellOutName(std::string_view storedName) {
    std::string text;
    text.reserve(storedName.size());
    for (const char c : storedName) {
        // Printable ASCII skips the search. The two comparisons send bytes above 0x7F to it
        // whether `char` is signed or not.
        const auto* greek = c >= ' ' && c <= '~'
                                ? greekLetters.end()
                                : std::ranges::find(greekLetters, CharacterOfCp1252(c), &GreekLetter::stored);
        if (greek == greekLetters.end())
            text += c;
        else
            text += spellings[static_cast<std::size_t>(greek - greekLetters.begin())];
    }
    return text;
}

}  // namespace zarnms
