/*
 * Stores a sorted map from 32-bit keys to postings, each a spectrum number with a small value, and
 * looks them up in it. To build one, a lister gives the terms of each spectrum; these go into
 * buckets by the upper half of the key and are sorted and merged into three arrays, which are
 * written as sections. To read one, the arrays are taken from the stored index, and spectra it
 * lists as added are indexed in memory with the same kind of lister. The checks of shape and rows
 * enforce the order on which the binary searches depend.
 */
#include "engine/lookup/posting_index.h"

#include <algorithm>
#include <ranges>

#include "engine/library/library.h"

namespace zarnms::engine {

// The postings of `keys[i]` run from `starts[i]` up to, but not including, `starts[i + 1]`. With
// two postings for key 5 and one for key 9, the keys are 5, 9 and the starts 0, 2, 3; the extra
// start closes the last key.
struct PostingArrays {
    std::vector<std::uint32_t> keys;
    std::vector<std::uint32_t> starts;
    std::vector<std::uint32_t> postings;
};

namespace {

// Must match the order in which `WritePostings` adds the sections.
enum Section { Keys, Starts, Postings };

constexpr int highestNumber = (1 << (32 - PostingIndex::valueBits)) - 1;
constexpr int spectraPerReport = 4096;
/// Keys that share their upper half are sorted together, which keeps each sort short.
constexpr int bucketShift = 16;

// With the number on top, postings sort by spectrum first. The value must fit into its bits, or it
// would spill into the number.
std::uint32_t Posting(int number, int value) {
    return static_cast<std::uint32_t>(number) << PostingIndex::valueBits | static_cast<std::uint32_t>(value);
}

/// Each entry is a key above its posting.
using Bucket = std::vector<std::uint64_t>;

PostingArrays Merge(std::vector<Bucket> buckets, std::size_t termCount) {
    PostingArrays arrays;
    arrays.postings.reserve(termCount);
    for (Bucket& bucket : buckets) {
        // Spectra are collected in the order of their numbers, so a bucket with a single key is
        // often in order already and can skip the sort.
        if (!std::ranges::is_sorted(bucket))
            std::ranges::sort(bucket);
        for (const std::uint64_t entry : bucket) {
            const auto key = static_cast<std::uint32_t>(entry >> 32);
            if (arrays.keys.empty() || arrays.keys.back() != key) {
                arrays.keys.push_back(key);
                arrays.starts.push_back(static_cast<std::uint32_t>(arrays.postings.size()));
            }
            arrays.postings.push_back(static_cast<std::uint32_t>(entry));
        }
        // Gives the memory back at once, so that the entries and the merged postings are not both
        // held in full.
        bucket = Bucket();
    }
    arrays.starts.push_back(static_cast<std::uint32_t>(arrays.postings.size()));
    return arrays;
}

PostingArrays Collect(const Library& library, const auto& numbers, const TermLister& lister, Progress& progress) {
    // A higher number would lose its top bits when a posting is packed.
    if (library.HighestNumber() > highestNumber)
        throw Error("{} has too many spectra to be indexed", library.Name());
    std::vector<Bucket> buckets(std::size_t{1} << (32 - bucketShift));
    std::vector<IndexTerm> terms;
    std::size_t termCount = 0;
    std::size_t done = 0;
    for (const int number : numbers) {
        if (done++ % spectraPerReport == 0)
            progress.Advance(done, std::ranges::size(numbers));
        terms.clear();
        if (const Summary* summary = library.FindSummary(number))
            lister(*summary, terms);
        for (const IndexTerm& term : terms)
            buckets[term.key >> bucketShift].push_back(std::uint64_t{term.key} << 32 | Posting(number, term.value));
        termCount += terms.size();
    }
    return Merge(std::move(buckets), termCount);
}

}  // namespace

void WritePostings(const Library& library, const TermLister& lister, IndexWriter& writer, Progress& progress) {
    PostingArrays arrays = Collect(library, std::views::iota(1, library.HighestNumber() + 1), lister, progress);
    writer.Add(std::move(arrays.keys));
    writer.Add(std::move(arrays.starts));
    writer.Add(std::move(arrays.postings));
}

bool PostingIndex::Fits(const IndexShape& shape) {
    // The starts ascend strictly, as each key has a posting, which the checks of the postings' order take for granted
    // wherever they look.
    if (shape.sections.size() != 3)
        return false;
    const auto starts = SectionAs<std::uint32_t>(shape.sections[Starts]);
    return starts.size() == shape.Rows<std::uint32_t>(Keys) + 1 &&
           std::ranges::adjacent_find(starts, std::greater_equal()) == starts.end();
}

RowCheck PostingIndex::RowsOf(std::size_t section) {
    switch (section) {
        case Keys:
            // Each key once, in ascending order, as the look-ups search them.
            return {sizeof(std::uint32_t), [](const IndexShape&, std::string_view rows, std::size_t) {
                        const auto keys = SectionAs<std::uint32_t>(rows);
                        return std::ranges::adjacent_find(keys, std::greater_equal()) == keys.end();
                    }};
        case Starts:
            // From the first posting to the end of the last, in ascending order.
            return {sizeof(std::uint32_t), [](const IndexShape& shape, std::string_view rows, std::size_t first) {
                        const auto starts = SectionAs<std::uint32_t>(rows);
                        const std::size_t postings = shape.Rows<std::uint32_t>(Postings);
                        const std::size_t last = shape.Rows<std::uint32_t>(Starts) - 1;
                        for (std::size_t i = 0; i < starts.size(); ++i) {
                            if (starts[i] > postings || (first + i == 0 && starts[i] != 0) ||
                                (first + i == last && starts[i] != postings) || (i > 0 && starts[i] < starts[i - 1]))
                                return false;
                        }
                        return true;
                    }};
        case Postings:
            // Of spectra of the library; those of each key in the order of the spectra, in which `Find` looks one
            // up. So a posting below the one before begins a key: there must be as many of those as of keys that
            // begin with one, as each start is another (`Fits`). Counted without a branch, as half the keys of
            // accurate masses begin with a fall.
            return {sizeof(std::uint32_t), [](const IndexShape& shape, std::string_view rows, std::size_t first) {
                        const auto postings = SectionAs<std::uint32_t>(rows);
                        const auto highest = static_cast<std::uint32_t>(std::max(shape.highestNumber, 0));
                        std::size_t strays = 0;
                        std::size_t falls = 0;
                        // Taking 1 away makes number 0 wrap round to the largest value, so one
                        // comparison catches both 0 and numbers above the highest. With 10 the
                        // highest, 10 passes as 9, while 11 and 0 are strays.
                        for (std::size_t i = 0; i < postings.size(); ++i)
                            strays += (postings[i] >> valueBits) - 1 >= highest;
                        for (std::size_t i = 1; i < postings.size(); ++i)
                            falls += postings[i] < postings[i - 1];
                        const auto starts = SectionAs<std::uint32_t>(shape.sections[Starts]);
                        std::size_t fallsAtStarts = 0;
                        // A start at `first` itself is passed over: its fall would be measured
                        // against a posting before these rows, which the count of falls leaves out
                        // too.
                        for (auto start = std::ranges::upper_bound(starts, first);
                             start != starts.end() && *start < first + postings.size(); ++start)
                            fallsAtStarts += postings[*start - first] < postings[*start - first - 1];
                        return strays == 0 && falls == fallsAtStarts;
                    }};
        default: return {};
    }
}

PostingIndex::PostingIndex(const Library& library, const IndexDefinition& definition, const TermLister& lister,
                           Progress& progress)
    : stored(library.OpenIndex(definition, progress)),
      storedTable{stored->Section<std::uint32_t>(Keys), stored->Section<std::uint32_t>(Starts),
                  stored->Section<std::uint32_t>(Postings)} {
    // Added spectra get a table of their own in memory. `recentTable` only views the arrays, which
    // `recent` keeps alive.
    if (!stored->Added().empty()) {
        recent = std::make_shared<PostingArrays>(Collect(library, stored->Added(), lister, Progress::None()));
        recentTable = {recent->keys, recent->starts, recent->postings};
    }
}

int PostingIndex::Find(std::uint32_t key, int number) const {
    // The added numbers must be ascending for this search. A spectrum among them is looked up in
    // the recent table alone, even if the stored one has postings for it.
    const bool isRecent = std::ranges::binary_search(stored->Added(), number);
    const auto postings = (isRecent ? recentTable : storedTable).Between(key, key);
    // With a value of 0 this is the smallest posting the number can have, so the search stops at
    // its first one, or where that would be.
    const auto found = std::ranges::lower_bound(postings, Posting(number, 0));
    return found != postings.end() && NumberOf(*found) == number ? ValueOf(*found) : 0;
}

std::span<const std::uint32_t> PostingIndex::Table::Between(std::uint32_t low, std::uint32_t high) const {
    // Both ends of the range count. With keys 5, 9 and starts 0, 2, 3, a range from 5 to 8 gives
    // the first two postings.
    const auto first = std::ranges::lower_bound(keys, low);
    const auto last = std::upper_bound(first, keys.end(), high);
    if (first == last)
        return {};
    // When the range takes in the highest key, this reads the closing start. Both limits are held
    // within the postings, and the beginning within the end, so the length cannot wrap below zero.
    const std::size_t end =
        std::min<std::size_t>(starts[static_cast<std::size_t>(last - keys.begin())], postings.size());
    const std::size_t begin = std::min<std::size_t>(starts[static_cast<std::size_t>(first - keys.begin())], end);
    return postings.subspan(begin, end - begin);
}

}  // namespace zarnms::engine
