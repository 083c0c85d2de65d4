/*
 * Passes a program's exit code on through a small file: the request is taken from the environment,
 * the record is written at the end, and another program reads it back.
 */
#include "formats/run_end.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdlib>

#include "base/command_line.h"
#include "base/error.h"
#include "base/files.h"
#include "base/numbers.h"
#include "base/process.h"
#include "base/text.h"

namespace zarnms::formats {

std::optional<std::filesystem::path> TakeEndRecordRequest() {
    const std::string name(endRecordVariable);
    const char* const value = std::getenv(name.c_str());
    if (!value || !*value)
        return std::nullopt;
    // Copied before `unsetenv`, as `value` points into the environment and may not survive the
    // removal.
    std::filesystem::path record(value);
    unsetenv(name.c_str());
    return record;
}

int RecordEnd(const std::optional<std::filesystem::path>& record, int exitCode) {
    if (!record)
        return exitCode;
    try {
        // As the program's parent reads it.
        const int status = exitCode & 0xff;
        // The code goes on the first line and the process on the second, the order `ReadEnd`
        // expects. An exit code of -1 is recorded as 255, while the caller gets it back unmasked.
        WriteFileAtomically(*record, fmt::format("{}\n{}\n", status, ProcessIdentity(getpid())));
    } catch (const Error& error) {
        SayOnStandardError(fmt::format("cannot record the end of the run: {}\n", error.what()));
    }
    return exitCode;
}

std::optional<RecordedEnd> ReadEnd(const std::filesystem::path& record) {
    const std::optional<std::string> text = TryReadFile(record);
    if (!text)
        return std::nullopt;
    std::string_view rest = *text;
    const auto code = ParseNumber<int>(Trim(TakeLine(rest).value_or(""), "\r"));
    const auto process = TakeLine(rest);
    // A code without a process counts as no record.
    if (!code || !process || Trim(*process).empty())
        return std::nullopt;
    return RecordedEnd{*code, std::string(Trim(*process, "\r"))};
}

}  // namespace zarnms::formats
