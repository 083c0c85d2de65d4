/*
 * Builds, checks and searches two derived files that spare a scan of the catalogue: entries sorted
 * by InChIKey, and the numbers of spectra with a retention index. The build functions take their
 * rows from the catalogue, and the row checks decide whether a mapped file may be used. A lookup
 * finds its range in the index as it was built and then corrects it by the changes missed since,
 * so that its result follows the library as it is now.
 */
#include "engine/library/key_indexes.h"

#include <algorithm>
#include <ranges>

#include "engine/library/library.h"

namespace zarnms::engine {
namespace {

bool HasInchiKey(const Summary& row) {
    return !row.InchiKey().empty();
}

// Zero stands for no value, so the four are merged bit by bit: 0, 0, 1200 and 0 give 1200, which
// counts.
bool HasRetentionIndex(const Summary& row) {
    return (row.semiStandardRi | row.standardRi | row.polarRi | row.unspecifiedRi) != 0;
}

// Saved byte for byte, so a change of its layout needs another version in `inchiKeyIndex`, or old
// files would be read wrongly.
struct KeyEntry {
    char key[sizeof Summary::inchiKey];
    std::int32_t number;

    std::string_view Key() const { return key; }
};

bool IsNumberOf(const IndexShape& shape, std::int32_t number) {
    return number >= 1 && number <= shape.highestNumber;
}

/// In the order of the keys, each ending within its field, of a spectrum of the library.
bool AreSoundKeys(const IndexShape& shape, std::string_view rows, std::size_t) {
    const auto entries = SectionAs<KeyEntry>(rows);
    // The end of each key is checked first, because `Key` reads up to a zero byte and the test of
    // the order calls it.
    return std::ranges::all_of(entries,
                               [&](const KeyEntry& entry) {
                                   return entry.key[sizeof entry.key - 1] == 0 && IsNumberOf(shape, entry.number);
                               }) &&
           std::ranges::is_sorted(entries, {}, &KeyEntry::Key);
}

RowCheck KeyRows(std::size_t) {
    return {sizeof(KeyEntry), AreSoundKeys};
}

/// Ascending numbers of spectra of the library.
bool AreSoundNumbers(const IndexShape& shape, std::string_view rows, std::size_t) {
    const auto numbers = SectionAs<std::int32_t>(rows);
    return std::ranges::all_of(numbers, [&](std::int32_t number) { return IsNumberOf(shape, number); }) &&
           std::ranges::is_sorted(numbers);
}

RowCheck NumberRows(std::size_t) {
    return {sizeof(std::int32_t), AreSoundNumbers};
}

bool HasOneSection(const IndexShape& shape) {
    return shape.sections.size() == 1;
}

void BuildInchiKeyIndex(const Library& library, IndexWriter& writer, Progress&) {
    std::vector<KeyEntry> entries;
    for (const Summary& row : library.Catalogue() | std::views::filter(HasInchiKey)) {
        KeyEntry& entry = entries.emplace_back();
        std::ranges::copy(row.inchiKey, entry.key);
        entry.number = row.number;
    }
    // The binary search needs this order; spectra with equal keys stay in the order of their
    // numbers.
    std::ranges::stable_sort(entries, {}, &KeyEntry::Key);
    writer.Add(std::move(entries));
}

void BuildRetentionIndexIndex(const Library& library, IndexWriter& writer, Progress&) {
    std::vector<int> numbers;
    for (const Summary& row : library.Catalogue() | std::views::filter(HasRetentionIndex))
        numbers.push_back(row.number);
    // The catalogue goes by number, so these ascend without a sort.
    writer.Add(std::move(numbers));
}

/// Corrects what was found in an index for the changes that it has missed. A spectrum that is not there, which only a
/// file made wrong can name, is left out, so that each number found has its summary.
template <typename Predicate>
std::vector<int> BroughtUpToDate(std::vector<int> numbers, const Index& index, const Library& library,
                                 Predicate matches) {
    // A replaced spectrum 40 is both outdated and added: dropped here, it comes back below once,
    // if it still matches.
    std::erase_if(numbers, [&](int number) { return index.IsOutdated(number) || !library.FindSummary(number); });
    for (const int number : index.Added()) {
        if (const Summary* row = library.FindSummary(number); row != nullptr && matches(*row))
            numbers.push_back(number);
    }
    std::ranges::sort(numbers);
    return numbers;
}

}  // namespace

const IndexDefinition inchiKeyIndex{
    .name = "inchikey", .version = 1, .build = BuildInchiKeyIndex, .fits = HasOneSection, .rows = KeyRows};
const IndexDefinition retentionIndexIndex{
    .name = "rivalues", .version = 1, .build = BuildRetentionIndexIndex, .fits = HasOneSection, .rows = NumberRows};

std::vector<int> FindByInchiKey(const Library& library, std::string_view prefix) {
    // Every key begins with an empty prefix, which would find the whole index.
    if (prefix.empty())
        return {};
    const auto index = library.OpenIndex(inchiKeyIndex);
    // Keys cut to one length keep their order, so the binary search works on the cut ones.
    const auto prefixOf = [&](const KeyEntry& entry) { return entry.Key().substr(0, prefix.size()); };
    std::vector<int> numbers;
    for (const KeyEntry& entry : std::ranges::equal_range(index->Section<KeyEntry>(0), prefix, {}, prefixOf))
        numbers.push_back(entry.number);
    return BroughtUpToDate(std::move(numbers), *index, library,
                           [&](const Summary& row) { return row.InchiKey().starts_with(prefix); });
}

}  // namespace zarnms::engine
