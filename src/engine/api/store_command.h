#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zarnms::engine {

/// The text of `EngineOp::StoreStructure`: `-1` for the temporary store or a quoted path, and after a blank the quoted
/// name and comment with a carriage return between them. A quote within quotes is doubled.
struct StoreCommand {
    /// The file to append to; empty for the temporary store.
    std::string path;
    std::string name;
    std::string comment;

    /// Shortens the comment and then the name to fit the request's text. Nothing when the path alone is too long.
    [[nodiscard]] std::optional<std::string> Format() const;
    [[nodiscard]] static std::optional<StoreCommand> Parse(std::string_view text);

    bool operator==(const StoreCommand&) const = default;
};

}  // namespace zarnms::engine
