#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zarnms::engine {

/// To the program, tandem and evaluation libraries are user libraries with a further flag.
enum class LibraryKind { Main, Replicates, User, Tandem, Evaluation };

/// "main", "replicates", "user", "tandem" or "evaluation".
std::string_view KindName(LibraryKind kind);
std::optional<LibraryKind> KindFromName(std::string_view name);

/// The folder names by which the main and the replicates library are known.
inline constexpr const char* mainLibraryName = "mainlib";
inline constexpr const char* replicatesLibraryName = "replib";

/// The file that marks a folder as a library and names its kind.
inline constexpr std::string_view kindFileName = "library.kind";

/// Throws `Error` when the marker is missing or names no kind.
LibraryKind ReadLibraryKind(const std::filesystem::path& folder);
void WriteLibraryKind(const std::filesystem::path& folder, LibraryKind kind);
/// Why the first of the folders that is no library is none, as `ReadLibraryKind` says it; nothing where all are.
/// Asked before work that a search of them would cost when it failed.
std::optional<std::string> WhyNotALibrary(std::span<const std::filesystem::path> folders);

/// The main and the replicates library.
constexpr bool IsReferenceKind(LibraryKind kind) {
    return kind == LibraryKind::Main || kind == LibraryKind::Replicates;
}

}  // namespace zarnms::engine
