#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/library/index.h"
#include "engine/search/reference.h"
#include "engine/search/search_options.h"

namespace zarnms::engine {

/// The inverted index of the accurate searches: the precursors of all spectra, and their strongest fragments and the
/// losses that lead to them, each in the order of mass. Its answers include the spectra added since it was built, and
/// some may have been deleted since.
class IonLists {
public:
    static void Write(const Library& library, IndexWriter& writer, Progress& progress);

    explicit IonLists(std::shared_ptr<const Index> index);

    /// What its file must hold (engine/search/indexes/index_checks.cpp).
    static RowCheck RowsOf(std::size_t section);
    static bool Fits(const IndexShape& shape);

    std::vector<int> WithPrecursor(double mz, Tolerance tolerance) const;
    /// The `count` spectra that share most of the unknown's `peakCount` strongest fragments or, if wanted, losses.
    std::vector<int> Closest(const Reference& unknown, Tolerance tolerance, bool withLosses, std::size_t peakCount,
                             std::size_t count) const;

private:
    struct Entry {
        float mass = 0;
        std::int32_t number = 0;
        float weight = 0;
    };
    enum Section : std::size_t { PrecursorSection, FragmentSection, LossSection };

    std::span<const Entry> Around(Section section, double mass, double reach) const;

    std::shared_ptr<const Index> index;
};

}  // namespace zarnms::engine
