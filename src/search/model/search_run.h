#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <span>

#include "common/engine_client/structure_queries.h"
#include "common/libraries/search_kind.h"
#include "common/spectrum/spectrum_locator.h"
#include "common/view/column_state.h"

namespace zarnms {

class RecordedHitList;

// Files of the work folder.
inline constexpr const char* hitLogFile = "ZARNLOG.TXT";
inline constexpr const char* searchResultFile = "SRCRESLT.TXT";
inline constexpr const char* searchReadyFile = "SRCREADY.TXT";

/// How a list of spectra is to be searched.
struct SearchRun {
    /// `Spectrum` or `Structure`.
    SearchKind kind = SearchKind::Spectrum;
    Weights weights = Weights::Default;

    /// For another program: no progress window opens, the hits go to the result file, and the ready file, which is
    /// written last, counts them.
    bool automation = false;
    bool logHits = false;

    /// Called when the hit list has taken a result. What the list shows after that is what the logs get.
    std::function<void()> onResult = [] {};

    /// Whether the logs of a list with that set of columns have retention indexes.
    std::function<bool(ColumnSet)> logsRi = [](ColumnSet) { return false; };

    /// Called with the name of a spectrum that was read but holds nothing that the kind of search looks for: no
    /// structure for a search by structure, no peaks for one by spectrum.
    std::function<void(const QString&)> onNothingToSearch = [](const QString&) {};
    /// Called for a spectrum that could not be read and is not told of as damaged: one deleted from its library since
    /// it was listed, or one of a library whose folder has been moved or renamed meanwhile.
    std::function<void()> onGone = [] {};
};

/// Searches the spectra in turn, until the user cancels, and returns how many gave a result, be it without hits.
/// Those that cannot be read, or have nothing to search for, are passed over. Spectra and hits whose library records
/// are damaged are left out, and the user is told of them once, when the batch ends.
int RunSearches(RecordedHitList& list, std::span<const SpectrumLocator> spectra, const SearchRun& run);

/// The message of a run of so many `spectra` that gave no result: "No hits found.", and, when some of them were passed
/// over for having nothing to search for (`unsearched`, their names) or could not be read (`gone` of them), which and
/// why, lest the user take the message for the verdict of a search that never ran.
QString NoResultText(SearchKind kind, const QStringList& unsearched, int spectra, int gone = 0);
/// Why `gone` of so many `spectra` were not searched, where the others gave results, and what to do.
QString GoneSpectraText(int gone, int spectra);

}  // namespace zarnms
