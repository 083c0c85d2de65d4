#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "formats/field_tags.h"

namespace zarnms::formats {

/// The keys whose values do not go into a tagged or experimental field as they stand.
enum class Key {
    Name,
    Synonym,
    Comment,
    Contributor,
    Formula,
    MolecularWeight,
    ExactMass,
    Cas,
    RegistryNumber,
    Id,
    CompoundId,
    CompoundHash,
    RetentionIndex,
    PredictedRetentionIndex,
    RetentionSeconds,
    MsLevel,
    NumberedExperimental,
    AccurateMz,
    PeakCount,
};

using KeyMeaning = std::variant<std::monostate, Key, Tag, Experimental>;

/// What a key of any spelling means; `std::monostate` for an unknown one.
KeyMeaning MeaningOf(std::string_view key);

/// The spelling that writers use; empty for a field that has no key of its own.
std::string SpellingOf(KeyMeaning meaning);

}  // namespace zarnms::formats
