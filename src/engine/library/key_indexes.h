#pragma once

#include <string_view>
#include <vector>

#include "engine/library/index.h"

// Indexes that order a library's spectra by one column of the catalogue.
namespace zarnms::engine {

extern const IndexDefinition inchiKeyIndex;

/// The ascending numbers of the spectra whose InChIKey begins with `prefix`: a whole key, or its first block for all
/// stereoisomers and labelled forms. None for an empty prefix.
std::vector<int> FindByInchiKey(const Library& library, std::string_view prefix);

/// The spectra that have a measured retention index.
extern const IndexDefinition retentionIndexIndex;

}  // namespace zarnms::engine
