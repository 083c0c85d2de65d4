#include "formats/runs/netcdf_header.h"

#include <array>
#include <cstdint>

#include "base/error.h"

namespace zarnms::formats {
namespace {

constexpr std::uint64_t wordSize = 4;
/// By the type's number; those from 7 on belong to the layout with 64-bit data.
constexpr std::array<std::uint64_t, 12> typeSizes{0, 1, 1, 2, 4, 4, 8, 1, 2, 4, 8, 8};
constexpr std::size_t classicTypes = 7;
/// The number of records of a file that was written as a stream, whose length was not known while it was written.
constexpr std::uint64_t streaming = 0xFFFFFFFF;

/// What tells the three layouts apart: the sizes of counts and of offsets.
struct Layout {
    std::uint64_t countSize = wordSize;
    std::uint64_t offsetSize = wordSize;
    std::size_t types = classicTypes;
};

Layout LayoutOf(std::string_view bytes) {
    if (bytes.starts_with("\x89HDF"))
        throw Error("it is in the HDF5 layout of netCDF 4, which is not read; save the run as classic netCDF");
    if (!bytes.starts_with("CDF") || bytes.size() < wordSize)
        throw Error("it is not a netCDF file");
    switch (bytes[3]) {
        case 1: return {};
        case 2: return {.offsetSize = 2 * wordSize};
        case 5: return {.countSize = 2 * wordSize, .offsetSize = 2 * wordSize, .types = typeSizes.size()};
        default: throw Error("it is in netCDF layout {}, which is not known", static_cast<int>(bytes[3]));
    }
}

class HeaderWalk {
public:
    HeaderWalk(std::string_view bytes, const Layout& layout) : fileSize(bytes.size()), rest(bytes), layout(layout) {}

    /// Items are padded to whole words.
    void Skip(std::uint64_t size) {
        if (size > rest.size() || (size + wordSize - 1) / wordSize * wordSize > rest.size())
            throw Error("the header is damaged or truncated");
        rest.remove_prefix((size + wordSize - 1) / wordSize * wordSize);
    }

    std::uint64_t Number(std::uint64_t size) {
        if (size > rest.size())
            throw Error("the header is damaged or truncated");
        std::uint64_t number = 0;
        for (const char byte : rest.substr(0, size))
            number = number << 8 | static_cast<unsigned char>(byte);
        rest.remove_prefix(size);
        return number;
    }

    std::uint64_t Word() { return Number(wordSize); }

    /// A length, a number of values or an offset, none of which can exceed the file.
    std::uint64_t Count() { return Within(Number(layout.countSize), fileSize); }
    void Offset() { Within(Number(layout.offsetSize), fileSize); }

    std::uint64_t TypeSize() {
        const std::uint64_t type = Word();
        if (type == 0 || type >= layout.types)
            throw Error("the header is damaged");
        return typeSizes[type];
    }

    /// A list is a tag, a count and that many items, each of which begins with its name.
    template <typename Action>
    void List(Action takeItem) {
        Word();
        // Each item takes a word at least.
        for (std::uint64_t count = Within(Count(), rest.size() / wordSize); count > 0; --count) {
            Skip(Count());
            takeItem();
        }
    }

    void Attributes() {
        List([&] {
            const std::uint64_t size = TypeSize();
            Skip(size * Within(Count(), rest.size() / size));
        });
    }

    const Layout& Kind() const { return layout; }

private:
    static std::uint64_t Within(std::uint64_t count, std::uint64_t most) {
        if (count > most)
            throw Error("the header announces more than the file holds");
        return count;
    }

    std::uint64_t fileSize;
    std::string_view rest;
    Layout layout;
};

}  // namespace

void CheckNetCdfHeader(std::string_view bytes) {
    HeaderWalk walk(bytes, LayoutOf(bytes));
    walk.Word();  // The signature.
    const std::uint64_t records = walk.Number(walk.Kind().countSize);
    // The library takes the mark for the count itself, and the arrays as longer than the file.
    if (records == streaming)
        throw Error(
            "its number of records was never written, as when a program streams the file; save it again as "
            "classic netCDF");
    if (records > bytes.size())
        throw Error("the header announces more than the file holds");
    walk.List([&] { walk.Count(); });  // The dimensions, with their lengths.
    walk.Attributes();
    walk.List([&] {
        for (std::uint64_t count = walk.Count(); count > 0; --count)  // A variable's dimensions.
            walk.Count();
        walk.Attributes();
        walk.TypeSize();
        walk.Number(walk.Kind().countSize);  // Its size, which the library computes again.
        walk.Offset();
    });
}

}  // namespace zarnms::formats
