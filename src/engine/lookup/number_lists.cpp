/*
 * Turns the text of a search by number into ranges or CAS numbers. A text that begins with the
 * prefix names a file, whose lines are reduced to one comma-separated list; other text is taken as
 * the list itself. Both readers go through that step and then parse the list in their own way.
 */
#include "engine/lookup/number_lists.h"

#include <string>

#include "base/error.h"
#include "base/files.h"
#include "base/text.h"
#include "chem/cas_number.h"
#include "formats/text/outside_text.h"

namespace zarnms::engine {
namespace {

constexpr std::string_view filePrefix = "f=";
constexpr std::string_view listCharacters = "0123456789-,; \t\r\n";

bool IsListOfNumbers(std::string_view text) {
    return text.find_first_not_of(listCharacters) == std::string_view::npos;
}

/// The numbers of one line, separated by commas. From its first other word on, a line is a remark.
std::string NumbersOfLine(std::string_view line) {
    std::string list;
    for (const std::string_view word : Words(line)) {
        if (!IsListOfNumbers(word))
            break;
        // A comma goes in only between two digits, so "12 15" becomes "12,15" but "12 - 15"
        // becomes "12-15".
        if (!list.empty() && IsDigit(list.back()) && IsDigit(word.front()))
            list += ',';
        list += word;
    }
    // A remark can leave a sign hanging: "12 - caffeine" gives "12-", which is cut to "12".
    return std::string(Trim(list, "-,;"));
}

std::string ListText(std::string_view text) {
    if (!StartsWithIgnoringCase(text, filePrefix))
        return std::string(text);
    const std::string content = ReadFile(Trim(text.substr(filePrefix.size()), " \t\""));
    std::string list;
    for (const std::string_view line : Lines(formats::WithoutByteOrderMark(content))) {
        if (const std::string numbers = NumbersOfLine(line); !numbers.empty())
            list += numbers + ',';
    }
    return list;
}

}  // namespace

IdRanges ReadIdList(std::string_view text) {
    const auto ids = ParseIdRanges(ListText(text));
    if (!ids)
        throw Error("{} is not a list of numbers", text);
    return *ids;
}

std::vector<std::uint32_t> ReadCasList(std::string_view text) {
    const std::string list = ListText(text);
    // Only a list given directly can fail here, as words with other characters are already gone
    // from a file's list.
    if (!IsListOfNumbers(list))
        throw Error("{} is not a list of CAS numbers", text);
    std::vector<std::uint32_t> numbers;
    for (const std::string_view word : Words(list, ",;"))
        numbers.push_back(chem::Str2Cas(word));
    return numbers;
}

}  // namespace zarnms::engine
