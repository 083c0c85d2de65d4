#include "formats/runs/netcdf_header.h"

#include <array>
#include <cstdint>

#include "base/error.h"

namespace zarnms::formats {
namespace {

constexpr std::uint64_t wordSize = 4;
/// By the type's number; the 64-bit layout has unsigned and 64-bit integers too.
constexpr std::array<std::uint64_t, 12> typeSizes{0, 1, 1, 2, 4, 4, 8, 1, 2, 4, 8, 8};
constexpr std::uint64_t classicTypeCount = 7;

class HeaderWalk {
public:
    /// The classic layouts count in words, the 64-bit one ("CDF\5") in double words.
    HeaderWalk(std::string_view bytes, bool longCounts) : rest(bytes), longCounts(longCounts) {}

    /// Items are padded to whole words.
    std::string_view Take(std::uint64_t size) {
        const std::uint64_t padded = size > rest.size() ? size : (size + wordSize - 1) / wordSize * wordSize;
        if (padded > rest.size())
            throw Error("the header is damaged or truncated");
        const std::string_view taken = rest.substr(0, size);
        rest.remove_prefix(padded);
        return taken;
    }

    /// Without overflow, however large the count.
    void TakeItems(std::uint64_t count, std::uint64_t itemSize) {
        if (itemSize != 0 && count > rest.size() / itemSize)
            throw Error("the header is damaged or truncated");
        Take(count * itemSize);
    }

    std::uint64_t Word() { return Number(wordSize); }
    std::uint64_t Count() { return Number(CountSize()); }
    std::uint64_t CountSize() const { return longCounts ? 2 * wordSize : wordSize; }

    std::uint64_t TypeSize() {
        const std::uint64_t type = Word();
        if (type == 0 || type >= (longCounts ? typeSizes.size() : classicTypeCount))
            throw Error("the header is damaged");
        return typeSizes[type];
    }

    /// A list is a tag, a count and that many items, each of which begins with its name.
    template <typename Action>
    void List(Action takeItem) {
        Word();
        for (std::uint64_t count = Count(); count > 0; --count) {
            Take(Count());
            takeItem();
        }
    }

    void Attributes() {
        List([&] {
            const std::uint64_t size = TypeSize();
            TakeItems(Count(), size);
        });
    }

private:
    std::uint64_t Number(std::uint64_t size) {
        std::uint64_t number = 0;
        for (const char byte : Take(size))
            number = number << 8 | static_cast<unsigned char>(byte);
        return number;
    }

    std::string_view rest;
    bool longCounts;
};

}  // namespace

void CheckNetCdfHeader(std::string_view bytes) {
    const bool longOffsets = bytes.starts_with("CDF\2");
    const bool longCounts = bytes.starts_with("CDF\5");
    if (!longOffsets && !longCounts && !bytes.starts_with("CDF\1"))
        return;
    HeaderWalk walk(bytes, longCounts);
    walk.Take(wordSize);               // The signature.
    walk.Count();                      // The number of records.
    walk.List([&] { walk.Count(); });  // The dimensions.
    walk.Attributes();
    walk.List([&] {
        walk.TakeItems(walk.Count(), walk.CountSize());  // A variable's dimensions.
        walk.Attributes();
        walk.TypeSize();
        walk.Count();                                                    // Its size,
        walk.Take(longOffsets || longCounts ? 2 * wordSize : wordSize);  // and its offset.
    });
}

}  // namespace zarnms::formats
