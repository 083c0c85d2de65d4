#include "base/mapped_file.h"

#include <gmock/gmock.h>

#include <fstream>
#include <string>

#include "base/error.h"
#include "base/files.h"
#include "support/temp_folder.h"

namespace zarnms {
namespace {

/// Larger than two large pages, and ending within a third, with no two neighbouring pieces alike.
std::string Pattern(char seed) {
    std::string bytes((std::size_t{5} << 20) + 123, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(seed + i * 7 + (i >> 12));
    return bytes;
}

// The pages are gathered in the background while the mapping is read, moved and replaced.
TEST(MappedFile, KeepsItsBytesWhileItsPagesAreGatheredAndWhenItMoves) {
    const test::TempFolder folder;
    const std::string one = Pattern('a');
    const std::string other = Pattern('q');
    MappedFile first(folder.Write("one.bin", one));
    first.PreferLargePages();
    first.PreferLargePages();
    EXPECT_EQ(first.Bytes(), one);

    MappedFile moved(std::move(first));
    EXPECT_TRUE(first.Bytes().empty());
    EXPECT_EQ(moved.Bytes(), one);

    MappedFile replaced(folder.Write("other.bin", other));
    replaced.PreferLargePages();
    replaced = std::move(moved);
    EXPECT_EQ(replaced.Bytes(), one);
    moved = MappedFile();
    EXPECT_EQ(replaced.Bytes(), one);
}

// A file smaller than a large page has none to gather.
TEST(MappedFile, ASmallFileIsReadAsBefore) {
    const test::TempFolder folder;
    MappedFile small(folder.Write("small.bin", "a few bytes"));
    small.PreferLargePages();
    EXPECT_EQ(small.Bytes(), "a few bytes");
}

// Another program writes into the file in place, keeping its size, at once, within the step by which the system moves
// the time of change on: a file of another build, which differs in its header or its checksums, is seen all the same.
TEST(MappedFile, AWriteInPlaceThatKeepsTheSizeIsSeenByTheEndsOfTheFile) {
    const test::TempFolder folder;
    const std::string sound = Pattern('a').substr(0, 4096);
    for (const std::size_t place : {std::size_t{8}, sound.size() - 4}) {
        SCOPED_TRACE(place);
        const fs::path path = folder.Write("index.bin", sound);
        const MappedFile mapped(path);
        EXPECT_FALSE(mapped.IsChangedInPlace());
        {
            std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
            file.seekp(static_cast<std::streamoff>(place));
            file << "ZMIX";
        }
        EXPECT_TRUE(mapped.IsChangedInPlace());
    }
}

// A device or a pipe has no size to map, and "Operation not supported" would say nothing to the user.
TEST(MappedFile, NamesWhatIsNoFile) {
    const test::TempFolder folder;
    for (const fs::path& path : {fs::path("/dev/null"), folder.Path(), folder / "absent"}) {
        try {
            MappedFile file(path);
            ADD_FAILURE() << path;
        } catch (const Error& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(path == "/dev/null" ? "not a regular file" : path.string()));
        }
    }
}

}  // namespace
}  // namespace zarnms
