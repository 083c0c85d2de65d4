#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zarnms::dravo {

/// The library search that follows a deconvolution, done by the batch search program.
struct ComponentSearch {
    std::filesystem::path program;
    std::filesystem::path root;
    std::vector<std::filesystem::path> libraries;
    /// Empty for the default.
    std::string retentionOption;
    int lowestMz = 1;

    bool IsAskedFor() const { return !program.empty() && !root.empty() && !libraries.empty(); }

    /// Why a library could not be searched, as one that is not there. Asked before the deconvolution, whose results
    /// replace those of an earlier analysis with their table of hits: the search would fail only once that was gone.
    std::optional<std::string> WhyALibraryCannotBeSearched() const;
    /// Why the program could not be started, asked for the same reason.
    std::optional<std::string> WhyTheProgramCannotStart() const;

    /// For the components of the report with this path.
    std::vector<std::string> Arguments(const std::filesystem::path& report) const;

    /// Waits for the program and returns its exit code; one that is not 0 comes with the program's reason in `why`
    /// when it is given. What the program says is added to the `log`, or without one to the standard output. Throws
    /// `Error` when it cannot be started, and `Interrupted`, having stopped it, when a signal asks this program to end.
    int Run(const std::filesystem::path& report, const std::filesystem::path& log = {},
            std::string* why = nullptr) const;
};

}  // namespace zarnms::dravo
