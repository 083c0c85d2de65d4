#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/databases/other_databases.h"
#include "engine/library/library.h"
#include "engine/search/searcher.h"
#include "pelvorn/columns.h"

namespace zarnms::pelvorn {

/// The open libraries of a job, which must outlive this. Any number of threads may ask at once.
class BatchSearch {
public:
    /// Throws `Error` for a library that cannot be opened.
    explicit BatchSearch(const Job& job);

    /// The lines of the table for one spectrum.
    std::vector<TableLine> Identify(long long number, const formats::Spectrum& unknown) const;

private:
    formats::Spectrum ReadReference(engine::HitLocation location) const;
    void RescoreWithMatchedPeaks(const formats::Spectrum& unknown, std::vector<engine::Hit>& hits) const;

    const Job& job;
    std::vector<std::unique_ptr<const engine::Library>> libraries;
    engine::Searcher searcher;
    engine::OtherDatabaseFile otherDatabases;
};

/// Gives a spectrum of the input the polarity and the peaks that the job wants searched.
void PrepareUnknown(formats::Spectrum& unknown, const Job& job);

}  // namespace zarnms::pelvorn
