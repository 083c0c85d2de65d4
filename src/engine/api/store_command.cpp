/*
 * Turns a store command into the request's text and reads it back. Both directions share the
 * marker for the temporary store and the quoting helpers.
 */
#include "engine/api/store_command.h"

#include "base/text.h"
#include "engine/api/request_block.h"

namespace zarnms::engine {
namespace {

constexpr std::string_view temporaryStore = "-1";
constexpr std::size_t maxLength = sizeof EngineRequest::text - 1;

}  // namespace

std::optional<std::string> StoreCommand::Format() const {
    const std::string target = path.empty() ? std::string(temporaryStore) : InQuotes(path);
    // Parse splits the title at its first carriage return, so the name must not hold one; the
    // comment may.
    std::string title = (ReplaceAll(name, "\r", " ") + (comment.empty() ? "" : '\r' + comment)).substr(0, maxLength);
    // Quoting can lengthen the title, so each try quotes it afresh and drops one character from
    // the end until it fits.
    for (; !title.empty(); title.pop_back()) {
        if (std::string text = target + ' ' + InQuotes(title); text.size() <= maxLength)
            return text;
    }
    return target.size() <= maxLength ? std::optional(target) : std::nullopt;
}

std::optional<StoreCommand> StoreCommand::Parse(std::string_view text) {
    StoreCommand command;
    if (text.starts_with(temporaryStore))
        text.remove_prefix(temporaryStore.size());
    else if (const auto path = TakeInQuotes(text); path && !path->empty())
        command.path = *path;
    else
        return std::nullopt;

    text = Trim(text);
    if (text.empty())
        return command;
    const auto title = TakeInQuotes(text);
    if (!title || !text.empty())
        return std::nullopt;
    // Without a carriage return substr(0, npos) takes the whole title as the name.
    const std::size_t end = title->find('\r');
    command.name = title->substr(0, end);
    command.comment = end == std::string::npos ? "" : title->substr(end + 1);
    return command;
}

}  // namespace zarnms::engine
