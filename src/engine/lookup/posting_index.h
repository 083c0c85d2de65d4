#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/library/index.h"
#include "engine/operation_progress.h"

// The one form of the peak and mass indexes: ascending keys, each with the spectra that have it.
namespace zarnms::engine {

struct PostingArrays;
struct Summary;

/// A key that a spectrum has, with a value from 0 to 1023 such as an abundance.
struct IndexTerm {
    std::uint32_t key = 0;
    int value = 0;
};

/// Appends the terms of one spectrum.
using TermLister = std::function<void(const Summary& summary, std::vector<IndexTerm>& terms)>;
using TermListerFactory = TermLister (*)(const Library& library);

void WritePostings(const Library& library, const TermLister& lister, IndexWriter& writer, Progress& progress);

/// The `build` function of an `IndexDefinition`.
template <TermListerFactory makeLister>
void BuildPostings(const Library& library, IndexWriter& writer, Progress& progress) {
    WritePostings(library, makeLister(library), writer, progress);
}

/// An index made by `BuildPostings`, brought up to date with the library. Any thread may read it.
class PostingIndex {
public:
    PostingIndex(const Library& library, const IndexDefinition& definition, const TermLister& lister,
                 Progress& progress);

    /// Calls `visit(number, value)` for each term with a key from `low` to `high`.
    void ForEach(std::uint32_t low, std::uint32_t high, auto visit) const {
        const bool current = stored->Outdated().empty();
        for (const std::uint32_t posting : storedTable.Between(low, high)) {
            if (current || !stored->IsOutdated(NumberOf(posting)))
                visit(NumberOf(posting), ValueOf(posting));
        }
        for (const std::uint32_t posting : recentTable.Between(low, high))
            visit(NumberOf(posting), ValueOf(posting));
    }

    /// The value of a key in one spectrum; 0 when the spectrum lacks the key.
    int Find(std::uint32_t key, int number) const;

    /// A posting is a spectrum's number above this many bits of value.
    static constexpr int valueBits = 10;

    /// What a file of postings must hold beyond its checksums, for an `IndexDefinition`.
    static bool Fits(const IndexShape& shape);
    static RowCheck RowsOf(std::size_t section);

private:
    struct Table {
        std::span<const std::uint32_t> keys;
        /// Where the postings of each key begin, and where the last ones end.
        std::span<const std::uint32_t> starts;
        std::span<const std::uint32_t> postings;

        std::span<const std::uint32_t> Between(std::uint32_t low, std::uint32_t high) const;
    };

    static int NumberOf(std::uint32_t posting) { return static_cast<int>(posting >> valueBits); }
    static int ValueOf(std::uint32_t posting) { return static_cast<int>(posting % (1U << valueBits)); }

    std::shared_ptr<const Index> stored;
    Table storedTable;
    /// The spectra that were added since the file was built.
    std::shared_ptr<const PostingArrays> recent;
    Table recentTable;
};

/// A file of postings, built by `BuildPostings` and checked as `PostingIndex` wants it.
template <TermListerFactory makeLister>
constexpr IndexDefinition PostingDefinition(std::string_view name) {
    return {.name = name,
            .version = 1,
            .build = BuildPostings<makeLister>,
            .fits = PostingIndex::Fits,
            .rows = PostingIndex::RowsOf};
}

}  // namespace zarnms::engine
