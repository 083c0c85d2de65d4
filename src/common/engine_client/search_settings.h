#pragma once

#include <QStringList>

#include "common/options/display_filters.h"
#include "common/options/other_search_options.h"
#include "common/options/ri_search_settings.h"
#include "common/options/search_constraints.h"

namespace zarnms {

/// The column type assumed for a retention index that names none.
enum class UnspecifiedRi : std::int32_t { StandardNonPolar, SemiStandardNonPolar, Polar, Unspecified };

/// Every option record that the searches use.
struct SearchSettings {
    CAnyPeaksOptions anyPeaks;
    CSearchOptions search;
    COtherSearchOptions other;
    CPeptideSearchOptions peptide;
    CExactMassOptions exactMass;
    CPrecursorSearchOptions precursor;
    RiSearchSettings ri;
    CSearchConstraints constraints;
    StructureKeyOptions structureKey;
    UnspecifiedRi unspecifiedRi = UnspecifiedRi::SemiStandardNonPolar;

    /// The lines of the comment-field list, trimmed.
    QStringList GetShownCommentFields() const;

    void LoadFromProfile(const Profile& profile);
    void SaveToProfile(Profile& profile) const;

    bool operator==(const SearchSettings&) const = default;
};

}  // namespace zarnms
