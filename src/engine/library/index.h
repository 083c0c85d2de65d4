#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/library/library_kind.h"

namespace zarnms {
class MappedFile;
}

namespace zarnms::engine {

class Library;
class Progress;

template <typename T>
std::span<const T> SectionAs(std::string_view bytes) {
    return {reinterpret_cast<const T*>(bytes.data()), bytes.size() / sizeof(T)};
}

/// Collects the arrays ("sections") of an index while it is built.
class IndexWriter {
public:
    /// Takes over a vector or string of plain values as the next section. Sections are numbered from 0.
    template <typename Array>
    void Add(Array array) {
        static_assert(std::is_trivially_copyable_v<typename Array::value_type>);
        auto owner = std::make_shared<const Array>(std::move(array));
        sections.emplace_back(reinterpret_cast<const char*>(owner->data()),
                              owner->size() * sizeof(typename Array::value_type));
        owners.push_back(std::move(owner));
    }

    const std::vector<std::string_view>& Sections() const { return sections; }

private:
    std::vector<std::string_view> sections;
    std::vector<std::shared_ptr<const void>> owners;
};

/// What the checks of a file's rows may ask of the whole file: the sections' sizes, and the order of the bytes of
/// another section, whose checksums are checked only when that section is read for its own sake.
struct IndexShape {
    std::span<const std::string_view> sections;
    /// The header's: the library's `HighestNumber` when the file was built.
    int highestNumber = 0;

    /// 0 for a section that is not there.
    template <typename T>
    std::size_t Rows(std::size_t section) const {
        return section < sections.size() ? sections[section].size() / sizeof(T) : 0;
    }
};

/// The byte of a `bool` read from a file, which may hold another value than 0 or 1 and so must not be loaded as one.
inline std::uint8_t ByteOf(const bool& flag) {
    std::uint8_t byte = 0;
    std::memcpy(&byte, &flag, 1);
    return byte;
}

/// What the rows of one section must hold beyond their checksums. A search follows what they say without a look, so a
/// file whose checksums agree with a wrong content must fail here, as a damaged one.
struct RowCheck {
    /// 0 where nothing is checked.
    std::size_t rowSize = 0;
    /// Whether the rows, which begin with row `first` of the section, are sound.
    bool (*sound)(const IndexShape& shape, std::string_view rows, std::size_t first) = nullptr;

    /// The rows of type `T`, each sound by itself.
    template <typename T, bool (*each)(const IndexShape&, const T&, std::size_t)>
    static constexpr RowCheck Each() {
        return {sizeof(T), [](const IndexShape& shape, std::string_view rows, std::size_t first) {
                    const std::span<const T> all = SectionAs<T>(rows);
                    for (std::size_t i = 0; i < all.size(); ++i) {
                        if (!each(shape, all[i], first + i))
                            return false;
                    }
                    return true;
                }};
    }
};

/// `name` as is when it has an extension, else with ".in6", ".inr" or ".inu" for a main, a replicates or another
/// library.
std::string IndexFileName(std::string_view name, LibraryKind kind);

/// A kind of file derived from a library's spectra. Define one as a constant, and list it in engine/library_indexes.cpp
/// to have it built with every new library.
struct IndexDefinition {
    /// Gives the file's name through `IndexFileName`.
    std::string_view name;
    /// Raise it with every change of layout or content; files of another version are rebuilt.
    std::uint32_t version;
    /// Describes all the spectra that the library holds now, which may be none.
    void (*build)(const Library& library, IndexWriter& writer, Progress& progress);
    /// Whether each search reads it in many small pieces from all over the file, as those of the candidates' peaks:
    /// such a file is asked for in large pages.
    bool scattered = false;
    /// Whether the file's sections are as many, and of the sizes, that `build` writes, checked when it is opened: the
    /// checks of `rows` then stay within them. Null when any will do.
    bool (*fits)(const IndexShape& shape) = nullptr;
    /// What each section's rows must hold, checked block by block as they are first read, and across the edges between
    /// blocks, with a row more on either side, so that an order can be seen. Null when nothing is checked.
    RowCheck (*rows)(std::size_t section) = nullptr;

    std::string FileName(LibraryKind kind) const;
};

/// The checksums of an index file's blocks, each block checked the first time it is read.
class BlockChecks;

/// The memory-mapped sections of an index, and what has happened to the library since they were built. To see the
/// library as it is, skip the outdated spectra in the sections and look at the added ones directly.
/// Immutable, so any thread may read it.
class Index {
public:
    /// Aligned to 64 bytes in a file. Throws when there is no such section, or when it is damaged.
    template <typename T>
    std::span<const T> Section(std::size_t section) const {
        return SectionAs<T>(Text(section));
    }
    std::string_view Text(std::size_t section) const;
    std::size_t SectionCount() const { return sections.size(); }

    /// The same without reading it all: whoever takes it reads no part of it before `Checked` has seen that part.
    /// Searches touch a few blocks of the large files, and checking only those keeps the rest out of memory.
    template <typename T>
    std::span<const T> Unchecked(std::size_t section) const {
        return SectionAs<T>(UncheckedText(section));
    }
    /// `count` elements from `first` on of a section taken through `Unchecked`. Throws when they are damaged.
    template <typename T>
    std::span<const T> Checked(std::size_t section, std::size_t first, std::size_t count) const {
        // Counted in elements before they become bytes: a first element read from the file may be so large that its
        // offset in bytes comes round to one within the section.
        const std::span<const T> all = Unchecked<T>(section);
        if (first > all.size() || count > all.size() - first)
            ThrowDamaged();
        Check(section, first * sizeof(T), count * sizeof(T));
        return all.subspan(first, count);
    }
    /// Whether a block was found damaged, after which the file had better be built anew.
    bool IsDamaged() const;
    /// Whether another program wrote into the file in place since it was mapped, after which it is to be mapped
    /// anew and checked again, before a read goes beyond an end that it may have cut.
    bool IsChangedInPlace() const;

    /// Ascending numbers of the spectra that were added or replaced since, and are still there.
    std::span<const int> Added() const { return added; }
    /// Ascending numbers of the spectra that the sections describe but that were deleted or replaced since.
    std::span<const int> Outdated() const { return outdated; }
    bool IsOutdated(int number) const { return std::ranges::binary_search(outdated, number); }
    bool IsCurrent() const { return added.empty() && outdated.empty(); }
    /// The library's `HighestNumber` when the sections were built.
    int HighestNumber() const { return highestNumber; }

private:
    friend class IndexFiles;

    // A search asks for a few bytes of the peaks of each candidate, and these are inline for it.
    std::string_view UncheckedText(std::size_t section) const {
        if (section >= sections.size())
            ThrowDamaged();
        return sections[section];
    }
    void Check(std::size_t section, std::size_t offset, std::size_t size) const {
        // Offsets are read from the index itself, and a damaged one may point anywhere.
        if (offset + size > UncheckedText(section).size() || offset + size < offset)
            ThrowDamaged();
        if (checks && size > 0 && !SeenSound(section, offset, size))
            CheckBlocks(section, offset, size);
    }
    /// Whether the bytes lie in one block that was found sound before, as most of a search's reads do: those need no
    /// call.
    bool SeenSound(std::size_t section, std::size_t offset, std::size_t size) const {
        if (blockShift < 0)
            return false;
        const std::size_t block = offset >> blockShift;
        return block == (offset + size - 1) >> blockShift &&
               soundBlocks[section][block].load(std::memory_order_acquire);
    }
    /// As a damaged block does.
    [[noreturn]] void ThrowDamaged() const;
    void CheckBlocks(std::size_t section, std::size_t offset, std::size_t size) const;

    std::shared_ptr<const void> storage;
    /// Of `storage`, where that is the file mapped; null for an index built in memory.
    const MappedFile* mapping = nullptr;
    /// Null when there is nothing left to check.
    std::shared_ptr<BlockChecks> checks;
    /// Of `checks`: for each section, whether each of its blocks was found sound; and the base 2 logarithm of the
    /// size of a block, or -1 for a size that is no power of 2.
    std::vector<const std::atomic<bool>*> soundBlocks;
    int blockShift = -1;
    std::vector<std::string_view> sections;
    std::vector<int> added;
    std::vector<int> outdated;
    int highestNumber = 0;
    std::int64_t builtAt = 0;
    std::int64_t checkedAt = 0;
};

/// The rows of a section, each checked when it is read, or rows in memory. Any thread may read them.
template <typename T>
class CheckedRows {
public:
    CheckedRows() = default;
    explicit CheckedRows(std::span<const T> inMemory) : rows(inMemory) {}
    CheckedRows(std::shared_ptr<const Index> index, std::size_t section)
        : index(std::move(index)), section(section), rows(this->index->template Unchecked<T>(section)) {}

    std::size_t size() const { return rows.size(); }
    const T& operator[](std::size_t row) const {
        return index ? index->template Checked<T>(section, row, 1).front() : rows[row];
    }
    std::span<const T> All() const { return index ? index->template Checked<T>(section, 0, rows.size()) : rows; }

private:
    std::shared_ptr<const Index> index;
    std::size_t section = 0;
    std::span<const T> rows;
};

}  // namespace zarnms::engine
