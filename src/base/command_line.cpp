/*
 * Parses command lines against a table of options and describes that table for the help.
 * `ParseOptions` walks the arguments once, matches each to an option and calls its `take`, so
 * effects happen in the order given, and those before an error have already taken place.
 * `SplitArguments` makes such arguments from a single text.
 */
#include "base/command_line.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "base/numbers.h"
#include "base/text.h"

namespace zarnms {
namespace {

bool HasAttachedValue(const CommandOption& option) {
    return option.name.ends_with(':');
}

std::string Synopsis(const CommandOption& option) {
    return fmt::format("{}{}{}", option.name, HasAttachedValue(option) ? "" : " ", option.values);
}

template <typename Number>
std::function<void(std::string_view)> NumberTaker(Number& target) {
    return [&target](std::string_view value) {
        const auto number = ParseNumber<Number>(value);
        // Thrown before the assignment, so a bad value leaves the target as it was.
        if (!number)
            throw UsageError("\"{}\" is not a valid number", value);
        target = *number;
    };
}

}  // namespace

void ParseOptions(std::span<const std::string> arguments, std::span<const CommandOption> options,
                  const std::function<void(std::string_view)>& takeOperand) {
    std::set<std::string_view> given;
    for (std::size_t next = 0; next < arguments.size();) {
        const std::string_view argument = arguments[next++];
        // The first match in the table wins, so where one name ending in a colon begins with
        // another, the longer must stand first.
        const auto option = std::ranges::find_if(options, [&](const CommandOption& candidate) {
            return HasAttachedValue(candidate) ? argument.starts_with(candidate.name) : argument == candidate.name;
        });
        if (option == options.end()) {
            if (!takeOperand)
                throw UsageError("unknown option {}", argument);
            takeOperand(argument);
            continue;
        }
        // The insertion comes first in the condition, so every option is recorded, though only
        // those marked `once` are refused a second time.
        if (!given.insert(option->name).second && option->once)
            throw UsageError("{} is given twice", option->name);

        // "LOW HIGH" is two words, so two arguments are taken, even if they look like options.
        const std::size_t following = HasAttachedValue(*option) ? 0 : Words(option->values).size();
        // `next` never exceeds the number of arguments, so the subtraction cannot wrap.
        if (following > arguments.size() - next)
            throw UsageError("{} must be followed by {}", option->name, option->values);
        // For "/o:FOLDER" this hands over "FOLDER"; for a switch nothing is left behind the name,
        // which gives the empty text.
        if (following == 0)
            option->take(argument.substr(option->name.size()));
        for (std::size_t i = 0; i < following; ++i)
            option->take(arguments[next++]);
    }
}

std::vector<std::string> SplitArguments(std::string_view text) {
    std::vector<std::string> arguments;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!quoted && IsSpace(text[i])) {
            inArgument = false;
            continue;
        }
        // The argument begins at its first character, even a quotation mark, so a pair of quotes
        // with nothing between them gives an empty argument.
        if (!std::exchange(inArgument, true))
            arguments.emplace_back();
        if (text[i] != '"')
            arguments.back() += text[i];
        else if (quoted && text.substr(i).starts_with("\"\""))
            arguments.back() += text[++i];
        else
            quoted = !quoted;
    }
    if (quoted)
        throw UsageError("a quotation mark is not closed");
    return arguments;
}

std::string QuoteArgument(std::string_view argument) {
    return InQuotes(argument);
}

bool AsksForHelp(std::span<const std::string> arguments) {
    return std::ranges::find(arguments, "--help") != arguments.end();
}

std::string DescribeOptions(std::span<const CommandOption> options) {
    // The widest synopsis is found first, since each line is padded to it.
    std::size_t width = 0;
    for (const CommandOption& option : options)
        width = std::max(width, Synopsis(option).size());
    std::string text;
    for (const CommandOption& option : options)
        text += fmt::format("  {:{}}  {}\n", Synopsis(option), width, option.help);
    return text;
}

std::function<void(std::string_view)> StoreNumber(int& target) {
    return NumberTaker(target);
}

std::function<void(std::string_view)> StoreNumber(double& target) {
    return NumberTaker(target);
}

void SayOnStandardError(std::string_view text) noexcept {
    // Unbuffered, so that what was said is there when the program ends, by whatever way.
    static_cast<void>(std::fwrite(text.data(), 1, text.size(), stderr));
}

}  // namespace zarnms
