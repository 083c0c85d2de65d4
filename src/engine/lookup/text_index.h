#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/library/index.h"
#include "engine/operation_progress.h"

namespace zarnms::engine {

extern const IndexDefinition textIndex;

struct SpectrumTexts {
    int charge = 0;
    std::string_view name;
    /// See `PeptideResidues`.
    std::string_view residues;
    /// See `TagText`.
    std::string_view tags;
};

/// The texts that constraints ask about, at hand without reading a spectrum. Any thread may read it.
class TextIndex {
public:
    TextIndex(const Library& library, Progress& progress);

    /// For a spectrum that is in the library. The texts last as long as this object.
    SpectrumTexts Of(int number) const;

private:
    std::string_view Record(int number) const;

    std::shared_ptr<const Index> stored;
    /// Where each spectrum's record begins in `records`, and where the last one ends.
    std::span<const std::uint64_t> starts;
    std::string_view records;
    /// The records of the spectra that were added since the file was built.
    std::map<int, std::string> recent;
};

}  // namespace zarnms::engine
