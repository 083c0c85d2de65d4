#pragma once

#include <optional>
#include <vector>

#include "common/engine_client/search_result.h"
#include "common/libraries/library_list.h"
#include "common/options/searched_with.h"
#include "common/view/hit_columns.h"

namespace zarnms {

struct CHitGroup;

/// What was searched for, how and where, and what follows from that for the values in a hit list. The kind is `None`
/// in an empty list.
struct SearchDescription : SearchedWith {
    RiSearchSettings riSettings;
    CSpectrum query;
    /// 0 for none.
    int queryRi = 0;
    int inLibraryCount = 0;
    /// How many spectra a search by spectrum scored against the query, hits or not; unknown for a search read back
    /// from its hit-list file, which does not keep it.
    std::optional<int> comparedCount;
    /// The libraries as they were at the time. Locators refer to the engine's list, not to this one.
    CLibraryList libraries;
    /// In the libraries searched; structures for a structure search.
    int totalSpectra = 0;
    std::vector<ExtraHitColumn> extraColumns;

    /// A search by spectrum or by structure: it has a query, and its hits have scores.
    bool IsLibrarySearch() const { return kind == SearchKind::Spectrum || kind == SearchKind::Structure; }
    bool IsSpectrumSearch(SearchType type) const { return kind == SearchKind::Spectrum && options.type == type; }
    bool IsHybrid() const;
    bool IsGlycopeptide() const;
    bool IsReverse() const { return options.scoring != Ranking::Full; }

    /// The in-library factor is worked out only for a plain identity search by spectrum.
    bool HasInLibraryFactor() const;

    /// Predicted retention indexes are those of a non-polar column, and stand in for no other.
    bool HasNonPolarRi() const;

    /// The precursor m/z that was searched for; 0 unless the search was by spectrum.
    double TargetMass() const;
    /// The nominal precursor mass of the EI types that take one: the query's, or the one the options give.
    int NominalPrecursor() const;
    double MassErrorPpm(const CHitGroup& group) const;

    /// Nothing when the list has no such column.
    [[nodiscard]] std::optional<float> ExtraValue(const CHitGroup& group, HitColumn column) const;

    /// The retention index of a hit; 0 for none.
    int LibraryRi(const CHitGroup& group) const;

    /// The weight of the homologue that would elute where the query does.
    double WeightFromRi(int molecularWeight, int libraryRi) const;
};

/// The part before the point of an extra value, whatever number a damaged file made of it.
int IntegerPart(double value);

/// The index in a value of the `LibraryRi` column, which may also carry a mark of its origin.
int RetentionIndexOf(float value);

}  // namespace zarnms
