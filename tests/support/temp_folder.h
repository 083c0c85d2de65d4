#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zarnms::test {

/// A new empty folder, removed with its content at the end. Its name holds a blank, as users' folders do.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path / name; }

    /// Creates a file, with the folders that lead to it, and returns its path.
    std::filesystem::path Write(const std::filesystem::path& name, std::string_view content) const;

private:
    std::filesystem::path path;
};

/// A path as a shell script takes it, whatever the folder of the tests is called: between single quotes, in which a
/// dollar or a backquote means itself, and each quote of its own as '\''.
inline std::string ShellQuoted(const std::filesystem::path& path) {
    std::string quoted = "'";
    for (const char c : path.string())
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace zarnms::test
