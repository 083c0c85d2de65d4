#pragma once

#include "options/controls/edits.h"

// The controls for an accurate mass, m/z or formula. Each form shows only what its kind of value needs.
namespace zarnms {

class Fields;
struct CExactMassOptions;
struct CPrecursorSearchOptions;

enum class BlankValue { Refused, Allowed };

SearchInput ExactMassForm(Fields& fields, CExactMassOptions& options, BlankValue blank);
SearchInput PrecursorForm(Fields& fields, CPrecursorSearchOptions& options);

}  // namespace zarnms
