/*
 * Reads a command file into the program to start and its arguments, and answers questions about
 * those arguments: which libraries they name, and why their database folder cannot be used. The
 * arguments are scanned word by word, and nothing is started.
 */
#include "runkelpa/command_file.h"

#include <algorithm>
#include <iterator>

#include "base/code_page.h"
#include "base/command_line.h"
#include "base/files.h"
#include "base/text.h"
#include "engine/databases/other_databases.h"
#include "formats/text/outside_text.h"

namespace zarnms::kelpa {
namespace {

// "bin\Search.exe" becomes bin/Search, taken from the command file's folder if it exists there and
// else from ExecutableFolder, where it is not checked. An absolute path replaces either folder.
fs::path LocateProgram(std::string_view written, const fs::path& commandFolder) {
    fs::path program = ReplaceAll(written, "\\", "/");
    if (HasExtension(program, ".exe"))
        program.replace_extension();
    std::error_code ignored;
    return fs::exists(commandFolder / program, ignored) ? commandFolder / program : ExecutableFolder() / program;
}

}  // namespace

SearchCommand ReadCommandFile(const fs::path& path) {
    const std::string bytes = ReadFile(path);
    // As an editor may save it: with a byte order mark, which was taken for a part of the program's path, or in UTF-16,
    // whose every other byte was.
    const std::optional<std::string> converted = Utf16ToUtf8(bytes);
    const std::string_view text = formats::WithoutByteOrderMark(converted ? *converted : bytes);
    std::string command;
    for (std::string_view line : Lines(text)) {
        // A line joins the next with or without the caret, and the space added keeps their words
        // apart.
        if (line.ends_with('^'))
            line.remove_suffix(1);
        command.append(line).push_back(' ');
    }
    const std::vector<std::string> words = SplitArguments(command);
    if (words.empty())
        throw Error("{} holds no command", path.string());
    return {LocateProgram(words.front(), fs::absolute(path).parent_path()), {words.begin() + 1, words.end()}};
}

std::vector<fs::path> LibrariesOf(const SearchCommand& command) {
    std::vector<fs::path> libraries;
    for (auto word = command.arguments.begin(); word != command.arguments.end(); ++word) {
        // An option that is the last word has no value and is skipped. The increment steps over
        // the value, so a folder called "/LIB" is not read as another option.
        if ((*word == "/LIB" || *word == "/MAIN" || *word == "/REPL") && std::next(word) != command.arguments.end())
            libraries.emplace_back(*++word);
    }
    return libraries;
}

std::optional<std::string> WhyNoDatabaseFolder(const SearchCommand& command) {
    const std::vector<std::string>& words = command.arguments;
    if (std::ranges::find(words, "/OutOtherDbs") == words.end())
        return std::nullopt;
    // The last one counts, as in the search program.
    const auto root = std::ranges::find(words.rbegin(), words.rend(), "/ROOT");
    // The search runs backwards, so the element before root is the word after /ROOT. At rbegin,
    // /ROOT is the last word and has no folder.
    const fs::path folder =
        root == words.rbegin() || root == words.rend() ? fs::path() : engine::DatabaseFolder(*std::prev(root));
    if (folder.empty())
        return "the command asks for /OutOtherDbs without /ROOT, the folder with dbs.txt";
    return engine::WhyNoDatabaseFolder(folder);
}

}  // namespace zarnms::kelpa
