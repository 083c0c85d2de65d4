#include "search/model/search_run.h"

#include <QFile>

#include <utility>
#include <vector>

#include "base/error.h"
#include "base/files.h"
#include "common/engine_client/library_search.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/search_messages.h"
#include "common/engine_client/spectrum_access.h"
#include "common/engine_client/spectrum_texts.h"
#include "platform/messages.h"
#include "platform/process_signals.h"
#include "platform/progress.h"
#include "platform/strings.h"
#include "search/model/hit_reports.h"
#include "search/model/recorded_hit_list.h"

namespace zarnms {
namespace {

constexpr ProgressLine TypeLine = ProgressLine::First;
constexpr ProgressLine LibrariesLine = ProgressLine::Second;
constexpr ProgressLine SpectrumLine = ProgressLine::Third;
constexpr ProgressLine ConstraintsLine = ProgressLine::Details;

QString DescribePresearch(const CSearchOptions& options) {
    switch (options.presearch) {
        case PresearchMode::Fast: return ", Presearch: Fast";
        case PresearchMode::Off: return ", Presearch: Off";
        case PresearchMode::ByMass: return Sprintf(", Presearch: MW=%d", options.presearchMass);
        default: return {};
    }
}

QString DescribeLibraries(const QStringList& names) {
    if (names.isEmpty())
        return {};
    const QString first = Sprintf("Searching in\"%s\" ", names.front());
    const qsizetype others = names.size() - 1;
    return others == 0 ? first : first + Sprintf("and %d other %s", others, others == 1 ? "library" : "libraries");
}

std::unique_ptr<Progress> OpenSearchProgress(const CSearchEngine& engine, SearchKind kind) {
    const bool byStructure = kind == SearchKind::Structure;
    const SearchSettings& settings = engine.Settings();
    const CSearchOptions& options = settings.search;
    auto progress = OpenProgress(byStructure ? "Structure search" : "MS library search");
    const QString constraints = settings.constraints.Describe(kind, engine.Mode(), options.type, options.presearch);
    if (!constraints.isEmpty())
        progress->SetString(ConstraintsLine, "CONSTRAINTS BEING USED:\n" + constraints);
    if (byStructure) {
        progress->SetString(TypeLine, "Search type: Structure similarity");
    } else {
        progress->SetString(TypeLine, "Search type: " + SearchTypeName(options.type) + DescribePresearch(options));
        progress->SetString(LibrariesLine, DescribeLibraries(engine.Libraries().SearchOrderNames(kind)));
    }
    return progress;
}

/// `unread` counts a query whose record is damaged.
std::optional<CSearchResult> Search(const CSearchEngine& engine, const SpectrumLocator& locator, const SearchRun& run,
                                    const ProgressRange& progress, UnreadRecords& unread) {
    const int damaged = unread.count;
    const auto query = ReadSpectrum(engine, locator, {.unread = &unread});
    if (!query) {
        if (unread.count == damaged)
            run.onGone();
        return std::nullopt;
    }
    if (progress.window)
        progress.window->SetString(SpectrumLine, ConvertNameByEngine((*query)->name));
    if (run.kind == SearchKind::Structure) {
        if ((*query)->HasStructure())
            return StructureSimilaritySearch(engine, *query, run.weights, progress);
    } else if ((*query)->HasPeaks() || engine.Settings().search.presearch == PresearchMode::ByInchiKey) {
        return SearchLibrary(engine, *query, progress);
    }
    run.onNothingToSearch(query->DisplayName());
    return std::nullopt;
}

void TellLogNotWritten(const QString& file, const QString& whyNot) {
    ShowError(Sprintf("cannot add the hits to %s. The folder may be read-only, or the disk full.", file) +
              (whyNot.isEmpty() ? QString() : "\n" + whyNot));
}

/// A run whose blocks were all written gives the count alone. Otherwise a second line names the places, in the run, of
/// the spectra whose blocks are missing, since the count cannot say which they are.
void WriteReadyFile(const QString& workFolder, int count, const std::vector<int>& missing) {
    std::string text = std::to_string(count) + "\r\n";
    if (!missing.empty())
        text += fmt::format("Missing: {}\r\n", fmt::join(missing, ", "));
    try {
        WriteFileAtomically(ToPath(workFolder + searchReadyFile), text);
    } catch (const Error& error) {
        // Nobody is there to close a message box.
        qWarning("%s", error.what());
    }
}

}  // namespace

QString GoneSpectraText(int gone, int spectra) {
    const QString which =
        gone == 1 && spectra == 1 ? QString("The spectrum could not be read, so it was not searched")
        : gone == spectra         ? Sprintf("None of the %d spectra could be read, so none was searched", spectra)
        : gone == 1               ? Sprintf("1 of the %d spectra could not be read, and was not searched", spectra)
                    : Sprintf("%d of the %d spectra could not be read, and were not searched", gone, spectra);
    return which +
           ". A spectrum that cannot be read has been deleted from its library, or its library has been "
           "moved or renamed since the spectrum was listed: add it to the Spec List again from its library, "
           "which Tools > Update List of Libraries lists under its new name.";
}

QString NoResultText(SearchKind kind, const QStringList& unsearched, int spectra, int gone) {
    if (gone > 0)
        return QString(noHitsText) + "\n" + GoneSpectraText(gone, spectra);
    if (unsearched.isEmpty())
        return noHitsText;
    const bool byStructure = kind == SearchKind::Structure;
    const char* lacking = byStructure ? "structure" : "peaks";
    const QString why =
        byStructure ? "a structure similarity search compares the unknown's structure with those of "
                      "the library spectra. Attach Clipboard Structure, in the menu of a spectrum's plot, gives "
                      "it the structure that the clipboard holds."
                    : "a library search compares the unknown's peaks with those of the library "
                      "spectra, unless its presearch is by InChIKey, in the Library Search Options.";
    QString which;
    if (unsearched.size() == 1 && spectra == 1)
        which = Sprintf("\"%s\" has no %s, so it was not searched: ", unsearched.front(), lacking);
    else if (unsearched.size() == spectra)
        which = Sprintf("None of the %d spectra has %s, so none was searched: ", spectra,
                        byStructure ? "a structure" : "peaks");
    else if (unsearched.size() == 1)
        which = Sprintf("1 of the %d spectra has no %s, and was not searched: ", spectra, lacking);
    else
        which =
            Sprintf("%d of the %d spectra have no %s, and were not searched: ", unsearched.size(), spectra, lacking);
    return QString(noHitsText) + "\n" + which + why;
}

int RunSearches(RecordedHitList& list, std::span<const SpectrumLocator> spectra, const SearchRun& run) {
    if (spectra.empty())
        return 0;
    const CHitsCB& hits = list.Hits();
    const CSearchEngine& engine = hits.Engine();
    if (run.automation) {
        QFile::remove(engine.WorkFolder() + searchReadyFile);
        QFile::remove(engine.WorkFolder() + searchResultFile);
    }
    const auto progress = run.automation ? nullptr : OpenSearchProgress(engine, run.kind);
    const ProgressRange whole{progress.get()};

    const int count = static_cast<int>(spectra.size());
    int results = 0;
    int blocksWritten = 0;
    std::vector<int> missingBlocks;
    bool historyLost = false;
    // Each failure is told once, not for each spectrum of the batch.
    const ScopedTellingOnce tellingOnce;
    UnreadRecords unread;
    UnreadRecords unreadQueries;
    for (int i = 0; i < count; ++i) {
        // Unattended, nobody can press Cancel: a signal that asks the program to end is the only way to stop a batch
        // of thousands of spectra. It is looked at between spectra, so that a search that has run to its end, as one
        // does that no window can cancel, is counted and written like the others, and the ready file tells truly how
        // far the batch got. A search that Cancel stopped gives no result.
        if (progress ? progress->IsCanceled() : IsTerminationRequested())
            break;
        // The engine moves the bar only where it has a way of its own to tell, and not at all for a search that ends
        // before it looks at a library, such as one for a precursor that the unknown does not have.
        if (progress)
            progress->SetPos(whole.At(i, count));
        const auto result = Search(engine, spectra[i], run, whole.Part(i, i + 1, count), unreadQueries);
        if (!result)
            continue;
        ++results;
        // Its text names each spectrum, so that the user is told once by a flag of its own.
        unread.Add(list.Take(*result, historyLost));
        run.onResult();
        const bool withRi = run.logsRi(hits.GetColumnSet());
        QString whyNot;
        if (run.logHits && hits.Search().IsLibrarySearch() &&
            !WriteLogText(hits, hitLogFile, {.namesThroughEngine = true, .withRi = withRi}, &whyNot)) {
            TellLogNotWritten(engine.WorkFolder() + hitLogFile, whyNot);
        }
        // The caller, which reads the count of the ready file, is told too why a spectrum's hits are missing.
        if (run.automation) {
            if (WriteLogText(hits, searchResultFile, {.withRi = withRi}, &whyNot)) {
                ++blocksWritten;
            } else if (hits.Search().IsLibrarySearch()) {
                TellLogNotWritten(engine.WorkFolder() + searchResultFile, whyNot);
                missingBlocks.push_back(i + 1);
            }
        }
    }

    ShowStatus({});
    // Told once, with the count of the whole batch.
    unreadQueries.Tell(
        {"1 spectrum could not be read, and is not searched:", "%d spectra could not be read, and are not searched:"});
    unread.Tell(UnreadRecords::hits);
    if (run.automation)
        WriteReadyFile(engine.WorkFolder(), blocksWritten, missingBlocks);
    return results;
}

}  // namespace zarnms
