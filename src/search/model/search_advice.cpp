/*
 * Works out one piece of advice for a spectrum search without a fair hit. The checks run from the
 * broadest cause to the narrowest, and the first that applies gives the text: the search type,
 * then the libraries searched, then a precursor entered by hand. Whether the spectrum counts as
 * tandem is settled first, since the first two checks depend on it.
 */
#include "search/model/search_advice.h"

#include <algorithm>
#include <cmath>

#include "common/engine/search_engine.h"
#include "platform/strings.h"
#include "search/model/hit_list.h"

namespace zarnms {
namespace {

// A single hit with this match factor or more is enough to suppress all advice.
constexpr int fairMatch = 700;

enum class Spectra { Ei, Tandem };

bool HasFairHit(const CHitsCB& hits) {
    for (int row = 0; row < hits.RowCount(); ++row) {
        if (hits.Groups().Row(row).group->Scores().match >= fairMatch)
            return true;
    }
    return false;
}

/// The user's own libraries may hold either kind.
bool HoldsOnly(const LibraryEntry& library, Spectra spectra) {
    return spectra == Spectra::Ei ? library.kind != LibraryKind::User : library.Has(LibraryFlag::MayHoldTandemTree);
}

/// The deed that brings a library of such spectra into the search. Empty when one may have been searched.
QString LibraryToAdd(const CHitsCB& hits, Spectra wanted) {
    const Spectra other = wanted == Spectra::Ei ? Spectra::Tandem : Spectra::Ei;
    const QStringList searched = hits.Search().libraries.SearchOrderNames(SearchKind::Spectrum);
    const std::vector<LibraryEntry>& installed = hits.Engine().libraries.Entries();
    // One searched library that may hold the wanted kind is enough to drop the advice. Libraries
    // are matched by name, because the search keeps its own list of them.
    if (std::ranges::any_of(installed, [&](const LibraryEntry& library) {
            return searched.contains(library.name) && !HoldsOnly(library, other);
        }))
        return {};
    const auto suitable =
        std::ranges::find_if(installed, [wanted](const LibraryEntry& library) { return HoldsOnly(library, wanted); });
    // Worded to fit both after a colon and after "and"; without a suitable library the sentence
    // still has to read whole.
    return Sprintf("add %s on the Libraries page",
                   suitable == installed.end() ? QString("one that suits it") : suitable->name);
}

QString WrongTypeAdvice(const CHitsCB& hits, Spectra query) {
    const bool tandem = query == Spectra::Tandem;
    const QString library = LibraryToAdd(hits, query);
    return Sprintf(
        "This spectrum has %s precursor ion, but the search was of the type %s. For an %s spectrum choose the type "
        "%s%s.",
        tandem ? "a" : "no", SearchTypeName(hits.Search().options.type), tandem ? "MS/MS" : "EI",
        SearchTypeName(tandem ? SpectrumSearchType::MsMs : SpectrumSearchType::EiNormal),
        library.isEmpty() ? library : " and " + library);
}

/// Empty unless the options gave the search a precursor that is plainly not the spectrum's.
QString EnteredPrecursorAdvice(const SearchDescription& search) {
    constexpr double plainDifference = 0.5;
    const double own = search.query.PrecursorMz();
    // A spectrum without a precursor gives nothing to compare. With 500 entered, 500.3 passes as
    // the same ion, while 524.3 brings the advice.
    if (own <= 0 || std::abs(own - search.options.precursorMz) < plainDifference)
        return {};
    return Sprintf(
        "The search took the precursor m/z %g from the options, but this spectrum has %.4f: check \"In spectrum\" on "
        "the "
        "Search page.",
        search.options.precursorMz, own);
}

}  // namespace

QString AdviseOnSearch(const CHitsCB& hits) {
    using enum SpectrumSearchType;
    const SearchDescription& search = hits.Search();
    const SpectrumSearchType type = search.options.type;
    // Those two types cross the line between the kinds of spectra on purpose.
    if (search.kind != SearchKind::Spectrum || type == MsMsInEi || type == HiResNoPrecursor || HasFairHit(hits))
        return {};

    // A precursor from the options makes the query tandem even if the spectrum itself records
    // none, so such a search is not told that its type is wrong.
    const bool precursorEntered = IsTandemSearch(type) && !search.options.precursorInSpectrum;
    const bool tandem = precursorEntered || search.query.PrecursorMz() > 0;
    const Spectra query = tandem ? Spectra::Tandem : Spectra::Ei;
    // Comes before the check of libraries, as this advice already names a library to add where one
    // is needed.
    if (tandem != IsTandemSearch(type))
        return WrongTypeAdvice(hits, query);
    const QString library = LibraryToAdd(hits, query);
    if (!library.isEmpty()) {
        // Names the kind that was searched, which is the opposite of the query's.
        return Sprintf("Only libraries of %s spectra were searched for this spectrum: %s.", tandem ? "EI" : "MS/MS",
                       library);
    }
    return precursorEntered ? EnteredPrecursorAdvice(search) : QString();
}

}  // namespace zarnms
