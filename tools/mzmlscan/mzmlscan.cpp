#include "mzmlscan/mzmlscan.h"

#include <fmt/format.h>

#include <optional>

#include "base/command_line.h"
#include "base/files.h"

namespace zarnms {
namespace {

enum ExitCode { Written = 0, NothingToChange = -1, WrongUsage = 1, CannotRead = 2, CannotWrite = 9, Unexpected = 12 };

constexpr std::string_view replacementAccession = "MS:1002523";
constexpr auto none = std::string_view::npos;

/// The value of the tag's first attribute accession="MS:DIGITS", as a view of the tag; empty for none.
std::string_view FindAccession(std::string_view tag) {
    constexpr std::string_view start = "accession=\"MS:";
    for (std::size_t at = tag.find(start); at != none; at = tag.find(start, at + 1)) {
        const std::size_t value = tag.find('"', at) + 1;
        const std::size_t end = tag.find_first_not_of("0123456789", at + start.size());
        if (end != none && end > at + start.size() && tag[end] == '"')
            return tag.substr(value, end - value);
    }
    return {};
}

/// Appends the group with the first "MS:" accession of each cvParam set to `accession`. Returns whether any differed.
bool AppendWithAccessions(std::string& out, std::string_view group, std::string_view accession) {
    bool changed = false;
    std::size_t copied = 0;
    for (std::size_t tag = group.find("<cvParam"); tag != none; tag = group.find("<cvParam", tag)) {
        const std::size_t end = group.find('>', tag);
        if (end == none)
            break;
        const std::string_view found = FindAccession(group.substr(tag, end - tag));
        if (!found.empty() && found != accession) {
            const std::size_t at = found.data() - group.data();
            out.append(group.substr(copied, at - copied)).append(accession);
            copied = at + found.size();
            changed = true;
        }
        tag = end;
    }
    out.append(group.substr(copied));
    return changed;
}

/// The message names the path; the reason, when there is one, says why, such as a disk without room.
ExitCode Fail(ExitCode code, std::string_view message, const fs::path& path, std::string_view reason = {}) {
    fmt::print("{} \"{}\"{}{}\n", message, path.string(), reason.empty() ? "" : ": ", reason);
    return code;
}

/// The system's reason in a failure "cannot ACT PATH: REASON" of a file.
std::string_view ReasonOf(const std::exception& failure) {
    const std::string_view text = failure.what();
    const std::size_t colon = text.rfind(": ");
    return colon == none ? text : text.substr(colon + 2);
}

ExitCode WriteOutput(const fs::path& path, std::string_view text) {
    std::optional<AtomicFile> file;
    try {
        if (path.empty())
            throw Error("no output is named");
        file.emplace(path).Write(text);
        file->Commit();
        return Written;
    } catch (const UnsyncedSave& failure) {
        fmt::print("Error: {}\n", failure.what());
        return CannotWrite;
    } catch (const std::runtime_error& failure) {
        return Fail(CannotWrite, file ? "Error writing to" : "Error: cannot open output file", path,
                    path.empty() ? "" : ReasonOf(failure));
    }
}

ExitCode RewriteAccessions(const fs::path& input, const fs::path& output, std::string_view accession) {
    // Opening a pipe to see whether it exists would wait for its writer.
    if (std::error_code ignored; !fs::exists(input, ignored))
        return Fail(CannotRead, "Error: cannot open input file", input);
    std::string text;
    try {
        text = ReadFile(input);
    } catch (const Error& failure) {
        return Fail(CannotRead, "Error reading", input, ReasonOf(failure));
    }
    if (ReplaceGroupAccessions(text, accession))
        return WriteOutput(output, text);
    // Told, since a caller would otherwise take the exit code for a failure without a reason.
    fmt::print(
        "Nothing to change: no cvParam of a referenceableParamGroup in \"{}\" has an MS: accession other than "
        "{}, so \"{}\" is not written\n",
        input.string(), accession, output.string());
    return NothingToChange;
}

}  // namespace

bool ReplaceGroupAccessions(std::string& mzml, std::string_view accession) {
    constexpr std::string_view opening = "<referenceableParamGroup ";
    constexpr std::string_view closing = "</referenceableParamGroup>";
    // Written anew in one pass: a change in place would move the rest of the file for each group.
    const std::string_view text = mzml;
    std::string result;
    std::string group;
    std::size_t copied = 0;
    bool changed = false;
    for (std::size_t at = text.find(opening); at != none; at = text.find(opening, at)) {
        at = text.find('>', at);
        const std::size_t end = text.find(closing, at);
        if (end == none)
            break;
        group.clear();
        if (AppendWithAccessions(group, text.substr(at, end - at), accession)) {
            result.append(text.substr(copied, at - copied)).append(group);
            copied = end;
            changed = true;
        }
        at = end;
    }
    if (!changed)
        return false;
    result.append(text.substr(copied));
    mzml = std::move(result);
    return true;
}

int MzmlscanMain(std::span<const std::string> arguments) {
    constexpr std::string_view usage = "Parameters: /i:<input .mzML file name> /o:<output .mzML file name>\n";
    if (arguments.size() != 2) {
        fmt::print("{}", usage);
        return WrongUsage;
    }
    try {
        fs::path input;
        fs::path output;
        const CommandOption options[] = {{"/i:", "FILE", "", StoreText(input), true},
                                         {"/o:", "FILE", "", StoreText(output), true}};
        ParseOptions(arguments, options, IgnoreValue);
        const ExitCode code = RewriteAccessions(input, output, replacementAccession);
        if (code == Written)
            fmt::print("\nFile\n\"{}\"\n was successfully generated from\n\"{}\"\n", output.string(), input.string());
        return code;
    } catch (const UsageError&) {
        fmt::print("{}", usage);
        return WrongUsage;
    } catch (const std::exception& failure) {
        fmt::print("Error: {}\n", WhatFailed(failure));
        return Unexpected;
    }
}

}  // namespace zarnms
