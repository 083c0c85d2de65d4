/*
 * Translates library kinds to and from words, and keeps the word in a marker file in the library's
 * folder. One table serves both directions, so what is written can be read back.
 */
#include "engine/library/library_kind.h"

#include <array>

#include "base/error.h"
#include "base/files.h"
#include "base/text.h"

namespace zarnms::engine {
namespace {

// The position of a word is the value of its enumerator, so the order must be that of
// `LibraryKind`: "tandem" is at 3, as is `Tandem`. Existing marker files hold these words, so
// changing one makes them unreadable.
constexpr std::array<std::string_view, 5> kindNames{"main", "replicates", "user", "tandem", "evaluation"};

}  // namespace

std::string_view KindName(LibraryKind kind) {
    return kindNames.at(static_cast<std::size_t>(kind));
}

std::optional<LibraryKind> KindFromName(std::string_view name) {
    for (std::size_t i = 0; i < kindNames.size(); ++i) {
        if (EqualsIgnoringCase(name, kindNames[i]))
            return static_cast<LibraryKind>(i);
    }
    return std::nullopt;
}

std::optional<std::string> WhyNotALibrary(std::span<const fs::path> folders) {
    for (const fs::path& folder : folders) {
        try {
            // Read only for its exception; the kind is dropped. The first failure ends the loop,
            // and exceptions other than `Error` pass through.
            static_cast<void>(ReadLibraryKind(folder));
        } catch (const Error& error) {
            return error.what();
        }
    }
    return std::nullopt;
}

LibraryKind ReadLibraryKind(const fs::path& folder) {
    const fs::path marker = folder / kindFileName;
    // Checked before the marker, so that a missing folder gets its own message. A folder whose
    // state cannot be read counts as missing too.
    if (std::error_code error; !fs::is_directory(folder, error))
        throw Error("there is no library at {}: no such folder", folder.string());
    if (std::error_code error; !fs::exists(marker, error))
        throw Error("{} is not a library: it has no {}", folder.string(), kindFileName);
    const std::string text = ReadFile(marker);
    // Trimming drops the line end that `WriteLibraryKind` adds.
    if (const auto kind = KindFromName(Trim(text)))
        return *kind;
    // A file of one word that is written once, which a crash or a hand may have emptied or changed since.
    throw Error(
        "{} {}names no kind of library. Nothing in the library has been changed; write its kind in that file, one of "
        "the words main, replicates, user, tandem and evaluation, or restore the file from a copy",
        marker.string(), Trim(text).empty() ? "is empty, so it " : "");
}

void WriteLibraryKind(const fs::path& folder, LibraryKind kind) {
    WriteFileAtomically(folder / kindFileName, fmt::format("{}\r\n", KindName(kind)));
}

}  // namespace zarnms::engine
