#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/library/index.h"
#include "engine/names/name_key.h"

namespace zarnms::engine {

extern const IndexDefinition alphabeticalNameIndex;
extern const IndexDefinition alphanumericNameIndex;
extern const IndexDefinition verbatimNameIndex;

struct NameEntry {
    /// The spectrum's name or one of its synonyms.
    std::string_view name;
    std::string_view mainName;
    int number = 0;
    /// Which of the list's libraries the spectrum is in.
    int part = 0;
};

/// The names of some libraries as one sorted list, as they were when the list was made. For a single library with
/// a current index that costs nothing, whatever its size.
class NameList {
public:
    /// With `oneRowPerName`, spectra of one main name share their rows, under the number of the first.
    NameList(std::span<const Library* const> parts, NameOrder order, bool oneRowPerName = false);
    ~NameList();

    int Size() const;
    NameEntry operator[](int position) const;

    /// The position of the first name whose key is not below that of `text`; `Size` when there is none.
    int LowerBound(std::string_view text) const;

private:
    struct Run;
    struct Row {
        std::uint32_t run;
        std::uint32_t entry;
    };

    NameEntry EntryAt(Row row) const;
    void MergeRun(std::uint32_t run);

    NameOrder order;
    /// Sorted runs: each library's index, and the spectra that the index has missed.
    std::vector<Run> runs;
    /// Not used when the first run is the whole list.
    std::vector<Row> merged;
    bool isMerged = false;
};

}  // namespace zarnms::engine
