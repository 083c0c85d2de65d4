#pragma once

#include <cstdint>

#include "engine/search/search_options.h"

namespace zarnms {

class Profile;
class SettingVisitor;

using engine::RetentionColumn;

/// How retention indices enter the scores of a library search.
struct RiSearchSettings {
    bool useInSearch = false;
    bool overrideSelectedColumn = false;
    bool useOtherNonPolar = true;
    bool libraryUnspecified = true;
    RetentionColumn columnType = RetentionColumn::SemiStandardNonPolar;
    std::int32_t window = 20;  ///< the difference that costs nothing
    std::int32_t slope = 0;    ///< 0 "very weak" to 5 "infinite"

    /// The engine's penalty rate for `slope`; -1 is infinite.
    std::int16_t PenaltyRate() const;

    void VisitSettings(const SettingVisitor& visit);
    void LoadFromProfile(const Profile& profile);
    void SaveToProfile(Profile& profile) const;

    bool operator==(const RiSearchSettings&) const = default;
};

}  // namespace zarnms
