#pragma once

#include <stdexcept>
#include <string_view>

#include "base/error.h"

// For the console programs whose callers tell from the exit code which step has failed.
namespace zarnms {

/// The codes of a console program that tells its callers only that it failed, or could not make sense of its command
/// line.
inline constexpr int exitFailure = 1;
inline constexpr int exitUsage = 2;

template <typename Code>
class StepFailure : public Error {
public:
    StepFailure(Code code, std::string_view cause) : Error("{}", cause), code(code) {}

    Code code;
};

/// Returns what the step does, and gives its failure that code.
template <typename Code, typename Step>
auto FailingWith(Code code, Step step) {
    try {
        return step();
    } catch (const std::runtime_error& error) {
        throw StepFailure(code, error.what());
    }
}

template <typename Code>
Code ExitCodeOf(const std::exception& error, Code otherwise) {
    const auto* failure = dynamic_cast<const StepFailure<Code>*>(&error);
    return failure ? failure->code : otherwise;
}

}  // namespace zarnms
