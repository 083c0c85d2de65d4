#include "formats/runs/netcdf_header.h"

#include <array>
#include <cstdint>

#include "base/error.h"

namespace zarnms::formats {
namespace {

constexpr std::uint64_t wordSize = 4;
/// By the type's number.
constexpr std::array<std::uint64_t, 7> typeSizes{0, 1, 1, 2, 4, 4, 8};

class HeaderWalk {
public:
    explicit HeaderWalk(std::string_view bytes) : rest(bytes) {}

    /// Items are padded to whole words.
    std::string_view Take(std::uint64_t size) {
        const std::uint64_t padded = (size + wordSize - 1) / wordSize * wordSize;
        if (padded > rest.size())
            throw Error("the header is damaged or truncated");
        const std::string_view taken = rest.substr(0, size);
        rest.remove_prefix(padded);
        return taken;
    }

    std::uint64_t Word() {
        std::uint64_t word = 0;
        for (const char byte : Take(wordSize))
            word = word << 8 | static_cast<unsigned char>(byte);
        return word;
    }

    std::uint64_t TypeSize() {
        const std::uint64_t type = Word();
        if (type == 0 || type >= typeSizes.size())
            throw Error("the header is damaged");
        return typeSizes[type];
    }

    /// A list is a tag, a count and that many items, each of which begins with its name.
    template <typename Action>
    void List(Action takeItem) {
        Word();
        for (std::uint64_t count = Word(); count > 0; --count) {
            Take(Word());
            takeItem();
        }
    }

    void Attributes() {
        List([&] {
            const std::uint64_t size = TypeSize();
            Take(size * Word());
        });
    }

private:
    std::string_view rest;
};

}  // namespace

void CheckNetCdfHeader(std::string_view bytes) {
    const bool longOffsets = bytes.starts_with("CDF\2");
    if (!longOffsets && !bytes.starts_with("CDF\1"))
        return;
    HeaderWalk walk(bytes);
    walk.Take(2 * wordSize);          // The signature and the number of records.
    walk.List([&] { walk.Word(); });  // The dimensions.
    walk.Attributes();
    walk.List([&] {
        walk.Take(wordSize * walk.Word());  // A variable's dimensions.
        walk.Attributes();
        walk.TypeSize();
        walk.Take((longOffsets ? 3 : 2) * wordSize);  // Its size and offset.
    });
}

}  // namespace zarnms::formats
