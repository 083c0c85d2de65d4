#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace zarnms {

class CLibraryList;
struct SpectrumLocator;

/// The entries of saved work, a session or a hit list, that name spectra of a library which has since been deleted and
/// made anew under its name, or had a copy of another put in its place: its numbers name other spectra now, so the
/// entries are not taken for them. Counted by library, to be told once for all that was read.
class ReplacedLibraries {
public:
    /// How the message names the entries: `one` of a single entry, `several` with a %d for their count, both with a %s
    /// for the library's name; `since` ends "Since ..., the library has been ...".
    struct Subject {
        const char* one;
        const char* several;
        const char* since;
        /// What became of the entries, to follow the reason, or nothing.
        const char* kept;
    };
    static constexpr Subject hits{"1 hit of library \"%s\" is left out of the list.",
                                  "%d hits of library \"%s\" are left out of the list.", "the search", ""};

    /// Counts the locator into `savedWith` when `current` has another library under the name of its own; true then.
    bool Check(const CLibraryList& current, const SpectrumLocator& locator, const CLibraryList& savedWith);
    bool IsEmpty() const { return libraries.empty(); }

    /// A line for each library, and why; empty when there is none.
    QString Describe(const Subject& subject) const;
    /// The same, each subject's lines in turn, and why once; empty when there is none.
    static QString Describe(const std::vector<std::pair<Subject, const ReplacedLibraries*>>& subjects);
    /// Shows that as a warning when any was counted.
    void Tell(const Subject& subject) const;

private:
    /// The name of each library as the saved list gives it, with its count, in the order first met.
    std::vector<std::pair<QString, int>> libraries;
};

}  // namespace zarnms
