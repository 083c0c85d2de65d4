#pragma once

#include <string_view>

// What the batch search writes into the log of a run, beside its table, for the window of results to read back.
namespace zarnms::formats {

/// Ends the line in which the batch search says that the libraries hold nothing that it could compare with the
/// spectra, and so why it identified none of them: a table without hits does not tell that from spectra that matched
/// too poorly.
inline constexpr std::string_view nothingIdentifiedEnding = "so none could be identified";

}  // namespace zarnms::formats
