/*
 * Finds saved spectrum locators whose library is no longer the one they were saved with, counts
 * them by library name and words one warning for them. Check has to see the locators first; Tell
 * then shows the result, or stays silent when nothing was counted. The static Describe does the
 * wording for both forms, so several counters can share one closing reason.
 */
#include "common/libraries/replaced_libraries.h"

#include <QStringList>

#include <algorithm>

#include "common/libraries/library_list.h"
#include "common/spectrum/spectrum_locator.h"
#include "platform/messages.h"
#include "platform/strings.h"

namespace zarnms {

bool ReplacedLibraries::Check(const CLibraryList& current, const SpectrumLocator& locator,
                              const CLibraryList& savedWith) {
    if (!current.IsReplaced(locator, savedWith))
        return false;
    // The index belongs to the saved list, so the name is taken from there; in the current list
    // the same index may be another library.
    const QString& name = savedWith[locator.libraryIndex].name;
    const auto found = std::ranges::find(libraries, name, &std::pair<QString, int>::first);
    if (found == libraries.end())
        libraries.emplace_back(name, 1);
    else
        ++found->second;
    return true;
}

QString ReplacedLibraries::Describe(const Subject& subject) const {
    return Describe({{subject, this}});
}

QString ReplacedLibraries::Describe(const std::vector<std::pair<Subject, const ReplacedLibraries*>>& subjects) {
    QStringList lines;
    QStringList names;
    const char* since = nullptr;
    const char* kept = "";
    for (const auto& [subject, replaced] : subjects) {
        for (const auto& [name, count] : replaced->libraries) {
            lines += count == 1 ? Sprintf(subject.one, name) : Sprintf(subject.several, count, name);
            // Two subjects may count the same library. Its name is kept once, so the closing
            // sentence stays singular even with two lines above it.
            if (!names.contains(name))
                names += name;
            since = subject.since;
            kept = subject.kept;
        }
    }
    if (names.isEmpty())
        return {};
    lines +=
        Sprintf(names.size() == 1 ? "Since %s, the library has been deleted and made anew, or replaced by another, "
                                    "and its numbers name other spectra.%s"
                                  : "Since %s, these libraries have been deleted and made anew, or replaced by "
                                    "others, and their numbers name other spectra.%s",
                since, kept);
    return lines.join('\n');
}

void ReplacedLibraries::Tell(const Subject& subject) const {
    if (!IsEmpty())
        ShowMessage(Describe(subject), MessageIcon::Warning);
}

}  // namespace zarnms
