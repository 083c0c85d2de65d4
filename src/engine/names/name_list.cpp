/*
 * Builds sorted indexes of spectrum names and shows those of several libraries as one list.
 * `NameCollector` gathers names into a pool and sorts entries that point into it, both for an
 * index file and for spectra that a file has missed. `NameList` holds each such result as a run
 * and merges the runs into rows, unless a single run will do. Keys are not stored, so merging and
 * searching compute them again with `NameKey`, which must give the order that the entries were
 * sorted by.
 */
#include "engine/names/name_list.h"

#include <algorithm>
#include <ranges>
#include <tuple>

#include "base/text.h"
#include "engine/library/library.h"

namespace zarnms::engine {
namespace {

/// The offsets are those of zero-terminated names in a pool.
struct IndexedName {
    std::uint32_t name;
    // Equals `name` in the entry of the main name itself; the synonyms of a spectrum share this
    // offset.
    std::uint32_t mainName;
    std::int32_t number;
};

std::string_view NameAt(std::string_view pool, std::uint32_t offset) {
    // In a pool of "Water" and "Oxidane", offset 6 finds the zero at 13 and yields 7 characters.
    // Without a closing zero the name runs to the end of the pool.
    return pool.substr(offset, pool.find('\0', offset) - offset);
}

/// Among equal keys the shortest name is the plainest, and the one that was typed.
auto SortingTuple(std::string_view key, const NameEntry& entry) {
    // The later fields settle ties, so that equal names stand together, ordered by main name, then
    // library, then number. The tuple only views the key, which must outlive it.
    return std::tuple(key, entry.name.size(), entry.name, entry.mainName, entry.part, entry.number);
}

class NameCollector {
public:
    explicit NameCollector(NameOrder order) : order(order) {}

    void Add(int number, const formats::Spectrum& spectrum) {
        // Taken before `AddName` appends anything, so it is the offset where the main name is
        // about to go.
        const auto mainName = static_cast<std::uint32_t>(pool.size());
        AddName(spectrum.name, mainName, number);
        if (order == NameOrder::Verbatim)
            return;
        for (const std::string& synonym : spectrum.synonyms) {
            // A synonym that differs from the main name only in case would list the spectrum twice
            // under one name.
            if (!EqualsIgnoringCase(synonym, spectrum.name) && !synonym.empty())
                AddName(synonym, mainName, number);
        }
    }

    void Finish(IndexWriter& writer) {
        const auto sortingTuple = [&](const Keyed& item) {
            return SortingTuple(item.key,
                                {NameAt(pool, item.entry.name), NameAt(pool, item.entry.mainName), item.entry.number});
        };
        std::ranges::sort(keyed, [&](const Keyed& a, const Keyed& b) {
            // The keys are compared first because the full tuple has to look up names in the pool,
            // which is needed only when keys are equal.
            const int byKey = a.key.compare(b.key);
            return byKey != 0 ? byKey < 0 : sortingTuple(a) < sortingTuple(b);
        });
        const auto entries = keyed | std::views::transform(&Keyed::entry);
        writer.Add(std::vector(entries.begin(), entries.end()));
        // The pool goes last: the sort above reads names from it, and the move leaves the
        // collector spent. Readers expect the entries as section 0 and the pool as section 1.
        writer.Add(std::move(pool));
    }

private:
    struct Keyed {
        std::string key;
        IndexedName entry;
    };

    void AddName(const std::string& name, std::uint32_t mainName, int number) {
        keyed.push_back({NameKey(name, order), {static_cast<std::uint32_t>(pool.size()), mainName, number}});
        pool.append(name).push_back('\0');
    }

    NameOrder order;
    std::vector<Keyed> keyed;
    std::string pool;
};

template <NameOrder order>
void BuildNames(const Library& library, IndexWriter& writer, Progress& progress) {
    NameCollector names(order);
    library.ForEach([&](int number, const formats::Spectrum& spectrum) { names.Add(number, spectrum); }, progress);
    names.Finish(writer);
}

/// Names within the pool, of spectra of the library.
bool IsSoundName(const IndexShape& shape, const IndexedName& entry, std::size_t) {
    const std::size_t pool = shape.Rows<char>(1);
    // `NameAt` needs offsets within the pool; an empty pool therefore admits no entries.
    return entry.name < pool && entry.mainName < pool && entry.number >= 1 && entry.number <= shape.highestNumber;
}

RowCheck NameRows(std::size_t section) {
    return section == 0 ? RowCheck::Each<IndexedName, IsSoundName>() : RowCheck{};
}

/// The entries and the pool of their names.
bool HasTwoSections(const IndexShape& shape) {
    return shape.sections.size() == 2;
}

const IndexDefinition& IndexFor(NameOrder order) {
    return order == NameOrder::Alphabetical   ? alphabeticalNameIndex
           : order == NameOrder::Alphanumeric ? alphanumericNameIndex
                                              : verbatimNameIndex;
}

}  // namespace

const IndexDefinition alphabeticalNameIndex{.name = "alphanam",
                                            .version = 1,
                                            .build = BuildNames<NameOrder::Alphabetical>,
                                            .fits = HasTwoSections,
                                            .rows = NameRows};
const IndexDefinition alphanumericNameIndex{.name = "alnumnam",
                                            .version = 1,
                                            .build = BuildNames<NameOrder::Alphanumeric>,
                                            .fits = HasTwoSections,
                                            .rows = NameRows};
const IndexDefinition verbatimNameIndex{.name = "namesort.dbu",
                                        .version = 1,
                                        .build = BuildNames<NameOrder::Verbatim>,
                                        .fits = HasTwoSections,
                                        .rows = NameRows};

struct NameList::Run {
    std::span<const IndexedName> entries;
    std::string_view pool;
    // Null in a run of missed spectra, whose entries and pool are views of `missed` instead.
    int part = 0;
    /// One of the two owns the bytes.
    std::shared_ptr<const Index> index;
    IndexWriter missed;
};

NameList::NameList(std::span<const Library* const> parts, NameOrder order, bool oneRowPerName) : order(order) {
    int part = 0;
    for (const Library* library : parts) {
        const auto index = library->OpenIndex(IndexFor(order));
        runs.push_back({index->Section<IndexedName>(0), index->Text(1), part, index, {}});
        // This run is added even if no spectrum was added. The list then has at least two runs,
        // which forces the merge that drops outdated entries.
        if (!index->IsCurrent()) {
            NameCollector names(order);
            for (const int number : index->Added()) {
                if (const auto spectrum = library->Read(number))
                    names.Add(number, *spectrum);
            }
            Run& run = runs.emplace_back();
            names.Finish(run.missed);
            run.entries = SectionAs<IndexedName>(run.missed.Sections()[0]);
            run.pool = run.missed.Sections()[1];
            run.part = part;
        }
        ++part;
    }
    // A single run can be read as it stands. With no libraries there are no runs, and the list
    // counts as merged and empty, so `Size` does not touch `runs.front()`.
    isMerged = runs.size() != 1 || oneRowPerName;
    for (std::uint32_t run = 0; isMerged && run < runs.size(); ++run)
        MergeRun(run);
    if (oneRowPerName) {
        const auto names = [this](Row row) { return std::pair(EntryAt(row).name, EntryAt(row).mainName); };
        // Sorting has put rows of the same name and main name next to each other, lowest library
        // and number first, and that first row is the one kept.
        merged.erase(std::ranges::unique(merged, {}, names).begin(), merged.end());
    }
}

// Defined here because destroying the vector of runs needs the complete `Run`.
NameList::~NameList() = default;

void NameList::MergeRun(std::uint32_t runNumber) {
    const auto before = [this](Row a, Row b) {
        const NameEntry first = EntryAt(a);
        const NameEntry second = EntryAt(b);
        // Both keys are temporaries that the tuples only view; they last until the end of this
        // expression, so the tuples must not be kept beyond it.
        return SortingTuple(NameKey(first.name, order), first) < SortingTuple(NameKey(second.name, order), second);
    };
    // Keys are dear and most runs are short, so each row's place is searched for rather than walked to.
    const Run& run = runs[runNumber];
    std::vector<Row> result;
    result.reserve(merged.size() + run.entries.size());
    auto rest = merged.begin();
    for (std::uint32_t entry = 0; entry < run.entries.size(); ++entry) {
        if (run.index && run.index->IsOutdated(run.entries[entry].number))
            continue;
        const Row row{runNumber, entry};
        std::ptrdiff_t reach = 1;
        // Doubles the reach until it passes the row's place. If the place is 5 rows on, rows 0, 1,
        // 3 and 7 are tested and the search below covers the first 8.
        while (reach < merged.end() - rest && before(rest[reach - 1], row))
            reach *= 2;
        const auto place = std::lower_bound(rest, rest + std::min(reach, merged.end() - rest), row, before);
        result.insert(result.end(), rest, place);
        result.push_back(row);
        // The run is sorted too, so its next entry cannot belong before this place.
        rest = place;
    }
    result.insert(result.end(), rest, merged.end());
    merged = std::move(result);
}

int NameList::Size() const {
    // Not being merged implies exactly one run.
    return static_cast<int>(isMerged ? merged.size() : runs.front().entries.size());
}

NameEntry NameList::operator[](int position) const {
    const auto index = static_cast<std::uint32_t>(position);
    return EntryAt(isMerged ? merged[index] : Row{0, index});
}

NameEntry NameList::EntryAt(Row row) const {
    const Run& run = runs[row.run];
    const IndexedName& entry = run.entries[row.entry];
    return {NameAt(run.pool, entry.name), NameAt(run.pool, entry.mainName), entry.number, run.part};
}

int NameList::LowerBound(std::string_view text) const {
    const auto positions = std::views::iota(0, Size());
    const auto keyAt = [this](int position) { return NameKey((*this)[position].name, order); };
    // Computes a key only for the names that the binary search probes, about 20 among a million.
    // The text is reduced the same way, so "but" becomes "BUT" in alphabetical order and can land
    // on "2-Butanone".
    return static_cast<int>(std::ranges::lower_bound(positions, NameKey(text, order), {}, keyAt) - positions.begin());
}

}  // namespace zarnms::engine
