#pragma once

#include <optional>
#include <string_view>

namespace zarnms::engine {

/// To the program, tandem and evaluation libraries are user libraries with a further flag.
enum class LibraryKind { Main, Replicates, User, Tandem, Evaluation };

/// "main", "replicates", "user", "tandem" or "evaluation".
std::string_view KindName(LibraryKind kind);
std::optional<LibraryKind> KindFromName(std::string_view name);

/// The main and the replicates library.
constexpr bool IsReferenceKind(LibraryKind kind) {
    return kind == LibraryKind::Main || kind == LibraryKind::Replicates;
}

}  // namespace zarnms::engine
