#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <span>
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
    /// Throws `Error` for a library that cannot be opened, and for a folder of dbs.txt that is not there.
    explicit BatchSearch(const Job& job);

    /// Why the column DBs of the table lacks references that dbs.txt holds, as when the file has no index.
    std::optional<std::string> OtherDatabasesNote() const;

    /// The lines of the table for one spectrum.
    std::vector<TableLine> Identify(long long number, const formats::Spectrum& unknown) const;

    /// Of the spectra with peaks that `Identify` was given, how many there were, and with how many of them the search
    /// compared no spectrum of the libraries at all.
    std::size_t Searched() const { return searched; }
    std::size_t WithoutCandidates() const { return withoutCandidates; }
    /// Of those, how many stated no precursor m/z.
    std::size_t WithoutPrecursor() const { return withoutPrecursor; }

private:
    /// The job's options, held to the polarity that the spectrum states.
    engine::SearchOptions OptionsFor(const formats::Spectrum& unknown) const;
    /// Of each hit, in its place; each library's in one read.
    std::vector<formats::Spectrum> ReadReferences(std::span<const engine::Hit> hits) const;
    void RescoreWithMatchedPeaks(const formats::Spectrum& unknown, std::vector<engine::Hit>& hits) const;

    const Job& job;
    std::vector<std::unique_ptr<const engine::Library>> libraries;
    engine::Searcher searcher;
    /// Where the table has the column.
    std::optional<engine::OtherDatabaseFile> otherDatabases;
    mutable std::atomic<std::size_t> searched = 0;
    mutable std::atomic<std::size_t> withoutCandidates = 0;
    mutable std::atomic<std::size_t> withoutPrecursor = 0;
};

/// Gives a spectrum of the input the polarity and the peaks that the job wants searched.
void PrepareUnknown(formats::Spectrum& unknown, const Job& job);

}  // namespace zarnms::pelvorn
