#pragma once

#include <cstdint>
#include <span>

#include "engine/search/hit.h"
#include "engine/search/search_options.h"

namespace zarnms {
struct EngineRequest;
struct EngineSearchOptions;
struct HybridMatchBlock;
}  // namespace zarnms

// Between the packed request of a spectrum search and the typed search.
namespace zarnms::engine {

/// Fills the request's search options, but for the retention-index fields. A presearch by mass is asked for with
/// `EngineOp::SearchByNominalMass` and the mass as the request's text, which the caller sets for that pass.
void PackSearchOptions(const SearchOptions& options, EngineSearchOptions& region);
void PackRetentionOptions(const RetentionOptions& options, EngineSearchOptions& region);
/// A limit as the search options send it: just above its value, so that a difference exactly at the limit still passes
/// after the limit has been rounded to a float.
float PackedLimit(float limit);
/// The bit that names a column; none for any column.
std::uint8_t RetentionColumnBit(RetentionColumn column);

/// Reads what `PackSearchOptions` and `PackRetentionOptions` wrote. Throws `Result::BadRequest` for an unknown search
/// type.
SearchOptions ReadSearchOptions(const EngineRequest& request);
RetentionOptions ReadRetentionOptions(const EngineSearchOptions& region);
/// The hybrid annotation records that the caller has room for with each hit.
int AnnotationRecordsPerHit(const EngineRequest& request);

/// The reverse match factor or, of the accurate searches, the dot product.
int SecondScore(const Scores& scores, SearchType type);
/// The score by which a search of that ranking orders its hits.
int RankingScore(const Scores& scores, Ranking ranking);

/// Writes the titles and codes of the result columns that a search of this type fills.
void AnnounceResultColumns(SearchType type, EngineRequest& request);

/// Fills those of the request's arrays of one value for each hit that are there, but for the hit buffer.
void WriteHitValues(const SearchResult& result, SearchType type, EngineRequest& request);

/// Rows for which the block has no room are left out.
void WriteShiftRows(std::span<const PeakShiftRow> rows, HybridMatchBlock& block);

}  // namespace zarnms::engine
