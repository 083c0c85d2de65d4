#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

// The command lines of the console programs. Options begin with "/", as paths do, so only a table tells them apart.
namespace zarnms {

/// A command line that the program cannot make sense of.
class UsageError : public Error {
public:
    using Error::Error;
};

struct CommandOption {
    /// A name that ends in ":" has its value directly behind it: "/o:FOLDER". Any other is a whole argument, followed
    /// by one argument for each word of `values`: "/MzLimits LOW HIGH".
    std::string_view name;
    /// What the help calls the values; empty for a switch.
    std::string_view values;
    std::string_view help;
    /// Called for each value in turn, or once with an empty text for a switch. It may throw `UsageError`.
    std::function<void(std::string_view)> take;
    /// Whether giving the option twice is an error.
    bool once = false;
};

/// Hands each argument to its option, in order. One that is no option goes to `takeOperand`, if there is one.
/// Throws `UsageError` for an unknown option, a missing value and a forbidden repetition.
void ParseOptions(std::span<const std::string> arguments, std::span<const CommandOption> options,
                  const std::function<void(std::string_view)>& takeOperand = {});

/// The arguments of a command given as one text. White space parts them except between double quotes, where a doubled
/// quote stands for one. A backslash is an ordinary character. Throws `UsageError` for a quote that is left open.
std::vector<std::string> SplitArguments(std::string_view text);

/// The form in which `SplitArguments` takes any text for one argument.
std::string QuoteArgument(std::string_view argument);

/// Whether "--help" is among the arguments.
bool AsksForHelp(std::span<const std::string> arguments);

/// One aligned line for each option.
std::string DescribeOptions(std::span<const CommandOption> options);

/// Says `text` on the standard error as far as it can. Where it cannot, as when that goes to a log on a full disk, the
/// program goes on to end with its own exit code, rather than crashing while it tells of a failure.
void SayOnStandardError(std::string_view text) noexcept;

// What `CommandOption::take` most often does. Each refers to its target, which must outlive it.

/// For a text or a path.
template <typename Text>
auto StoreText(Text& target) {
    return [&target](std::string_view value) { target = Text(value); };
}

template <typename Text>
auto AppendText(std::vector<Text>& target) {
    return [&target](std::string_view value) { target.emplace_back(value); };
}

inline auto SetFlag(bool& target) {
    return [&target](std::string_view) { target = true; };
}

/// These throw `UsageError` for a value that is not a number.
std::function<void(std::string_view)> StoreNumber(int& target);
std::function<void(std::string_view)> StoreNumber(double& target);

/// For an option that is accepted and changes nothing.
inline void IgnoreValue(std::string_view) {}

}  // namespace zarnms
