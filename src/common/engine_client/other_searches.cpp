/*
 * Searches the libraries by formula, mass, peaks, identifiers or constraints alone, and turns the
 * engine's hits into a titled result. The searches follow one path: a request is prepared, an
 * operation is run on it, the hits are filtered and copied as locators, and the result is moved
 * out of the request. The request is the shared state throughout, so a hit buffer is set up on it
 * before the operation runs and must last until the hits are copied. A query by peaks also needs
 * its peaks added between a begin and an end.
 */
#include "common/engine_client/other_searches.h"

#include <algorithm>

#include "base/fixed_text.h"
#include "chem/cas_number.h"
#include "common/engine_client/library_maintenance.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/search_request.h"
#include "common/engine_client/spectrum_access.h"
#include "common/engine_client/spectrum_texts.h"
#include "common/engine_client/unread_records.h"
#include "common/text/number_text.h"
#include "platform/messages.h"
#include "platform/progress.h"
#include "platform/strings.h"

namespace zarnms {

namespace {

QString Titled(const SearchRequest& request, const QString& title) {
    return request.IsConstrained() ? "Constrained " + title : title;
}

/// A search that one text describes.
struct TextQuery {
    EngineOp op;
    std::string text;
    int capacity = hitCapacity::search;
};

// Runs one text search and stores its hits in the request's result. On false the hits there are
// left as they were, which WriteMwSearchHits relies on.
bool Search(SearchRequest& request, const TextQuery& query) {
    const HitBuffer hits(request, query.capacity);
    // A text cut to the field's room is no reason of the engine's.
    if (!request.SetText(query.text)) {
        ShowSearchFailure(engineResult::tooLarge, {});
        return false;
    }
    const std::int32_t outcome = request.Run(query.op);
    // The engine puts why it refused a text, when it knows, in the text's place.
    if (outcome == engineResult::badText && FieldText(request.text) != query.text) {
        ShowError(FromUtf8(FieldText(request.text)));
        return false;
    }
    // More hits than the buffer holds are a warning, and those that it holds are kept.
    if (!SearchSucceededOrOverflowed(request, outcome) || !request.FilterHits())
        return false;
    request.result.hits = hits.Locators();
    return true;
}

// The engine answers a hit with a number as well, which is an offset into one area of names shared
// by the hits, where that hit's name begins.
std::optional<CSearchResult> SearchByNumbers(const CSearchEngine& engine, SearchKind kind, EngineOp op,
                                             const QString& text, const QString& title) {
    constexpr int nameAreaSize = 650000;
    const auto request = SearchRequest::Prepare(engine, kind);
    if (!request)
        return std::nullopt;
    // Has as many slots as the hit buffer of the query below, so taking the first `hits.size()`
    // offsets stays in range.
    std::vector<std::int32_t> nameOffsets(hitCapacity::named);
    std::vector<char> names(nameAreaSize);
    request->hitValues = nameOffsets.data();
    request->textArea = names.data();
    request->outputSize = nameAreaSize;
    // The text may hold a path.
    if (!Search(*request, {op, ToPath(text).native(), hitCapacity::named}))
        return std::nullopt;

    CSearchResult& result = request->result;
    result.title = title;
    // Adds one note for each hit, in the order of the hits. An offset of 649999 is the last that
    // can name a hit; -1 or 650000 lies outside the area and gives an empty note.
    for (const std::int32_t offset : std::span(nameOffsets).first(result.hits.size())) {
        const bool named = offset >= 0 && offset < nameAreaSize;
        result.notes += named ? FromCp1252(FieldText(std::span(names).subspan(offset))).replace('\t', ' ') : QString();
    }
    return std::move(result);
}

/// The engine's query by peaks, which lasts as long as this does.
class PeakQuery {
public:
    // Beginning and ending a query only forget its peaks, which the engine always can.
    explicit PeakQuery(Request& request) : request(request) {
        static_cast<void>(request.Run(EngineOp::BeginPeakQuery));
    }
    // A copy's destructor would end the query while the first object still needs its peaks.
    PeakQuery(const PeakQuery&) = delete;
    PeakQuery& operator=(const PeakQuery&) = delete;
    ~PeakQuery() { static_cast<void>(request.Run(EngineOp::EndPeakQuery)); }

    [[nodiscard]] std::int32_t Add(const AnyPeakEntry& entry) {
        EngineQueryPeak& peak = request.peak;
        // For a type that is not accurate, `high` carries the entry's `lowest` and `abundance` its
        // `highest`, so `low` and `high` are not a range here. Accurate types overwrite them below
        // with the ends of the mass window and pack both limits into `abundance.window`.
        peak = {.low = entry.mz, .high = entry.lowest, .abundance = {entry.highest}};
        peak.type = static_cast<std::int32_t>(entry.type);
        if (IsAccurate(entry.type)) {
            const EngineMassWindow window = entry.GetMassWindow();
            if (!window) {
                reason = window.reason;
                return window.error;
            }
            peak.low = window.low;
            peak.high = window.high;
            peak.abundance.window = {static_cast<std::int16_t>(entry.lowest), static_cast<std::int16_t>(entry.highest)};
            if (HasPolarity(entry.type) && entry.polarity != PeakPolarity::Any)
                peak.type |= entry.polarity == PeakPolarity::Positive ? peak.polarity1 : peak.polarity2;
        }
        const std::int32_t added = request.Run(EngineOp::AddQueryPeak);
        reason = request.FailureReason();
        return added;
    }

    /// Why the engine refused the last peak, where it said.
    const QString& Reason() const { return reason; }

private:
    Request& request;
    QString reason;
};

// Adds the entries in turn and gives up at the first that is refused. The query object must
// outlive the run, since its destructor makes the engine forget the peaks; it does so on the early
// returns too.
bool RunPeakSearch(SearchRequest& request, const CAnyPeaksOptions& options) {
    PeakQuery query(request);
    for (const AnyPeakEntry& entry : options.entries) {
        if (const std::int32_t added = query.Add(entry); added != engineResult::ok) {
            ShowSearchFailure(added, query.Reason());
            return false;
        }
    }
    const HitBuffer hits(request, hitCapacity::search);
    request.requiredPeaks = options.peaksRequired;
    request.hitLimit = std::min(options.hitListSize, hitCapacity::search);
    const std::int32_t outcome = request.Run(EngineOp::RunPeakSearch);
    // Too many similar spectra is not treated as a failure: the hits returned are filtered and
    // kept as usual.
    if ((outcome != engineResult::tooManySimilarSpectra && !SearchSucceeded(request, outcome)) || !request.FilterHits())
        return false;
    request.result.hits = hits.Locators();
    return true;
}

/// Tests every spectrum of the chosen libraries against the constraints, a block at a time.
class SequentialScan {
public:
    SequentialScan(const CSearchEngine& engine, SearchRequest& request)
        : engine(engine), request(request), hits(request, hitCapacity::search) {}

    bool Run() {
        const std::vector<int> order = engine.Libraries().SearchOrder(SearchKind::Sequential);
        for (const int index : order)
            total += GetLibraryStatistics(engine.Libraries(), index).count;
        // Once cancelled, the remaining libraries are passed over as successes, so Run returns
        // true and the hits found so far survive. Only a failed step or filter gives false.
        return std::ranges::all_of(order, [&](int index) { return cancelled || ScanLibrary(index); });
    }

private:
    bool ScanLibrary(int index) {
        request.selection = {};
        request.Select(engine.Libraries(), index);
        // Needed for each library, because the loop leaves the text empty, which would mean going
        // on from an earlier step.
        request.SetNumber(0);
        int scanned = 0;
        // A full block means that more spectra may follow, and a shorter one ends the library.
        // With room for N, a library of 2N + 5 spectra comes in blocks of N, N and 5; one of
        // exactly 2N needs a third step to find the end.
        for (int blockSize = hitCapacity::search; blockSize == hitCapacity::search && !cancelled;) {
            if (!SearchSucceeded(request, request.Run(EngineOp::SequentialStep)))
                return false;
            // Read before the filter, which may lower the hit count: a filtered count would look
            // like a short block and end the scan early.
            blockSize = request.hitCount;
            if (!request.FilterHits())
                return false;
            KeepHits();
            scanned += blockSize;
            done += blockSize;
            ShowProgress(engine.Libraries()[index].name, scanned);
            // An empty text goes on after the last step.
            request.text[0] = '\0';
        }
        return true;
    }

    // Counts the hits that passed the filter but stores them only up to the limit. With a limit of
    // 100 and blocks that leave 60 and 70 hits, `inLibraryCount` becomes 130 while the list stops
    // at 100.
    void KeepHits() {
        CSearchResult& result = request.result;
        const int limit = std::min(engine.Settings().other.sequentialHitListSize, hitCapacity::search);
        result.inLibraryCount += request.hitCount;
        for (const EngineHitEntry& hit : hits.Entries()) {
            if (std::ssize(result.hits) >= limit)
                break;
            result.hits.push_back(SpectrumLocator::FromEngine(hit));
        }
    }

    void ShowProgress(const QString& library, int scanned) {
        const CSearchResult& result = request.result;
        window->SetString(ProgressLine::First, Sprintf("Processing library: %s", library));
        window->SetString(ProgressLine::Second,
                          Sprintf("Hits accepted: %d; Hits found: %d", result.hits.size(), result.inLibraryCount));
        window->SetString(ProgressLine::Third, Sprintf("Progress: %d", scanned));
        // The total is 0 when the libraries are empty, and must not be divided by. Otherwise the
        // percentage is rounded down: 450 of 1200 gives 37.
        window->SetPos(total == 0 ? 0 : static_cast<int>(done * 100 / total));
        // Asked after the block's hits were kept, so cancelling does not lose them.
        cancelled = window->IsCanceled();
    }

    const CSearchEngine& engine;
    SearchRequest& request;
    const HitBuffer hits;
    const std::unique_ptr<Progress> window = OpenProgress("Sequential search");
    std::int64_t total = 0;
    std::int64_t done = 0;
    bool cancelled = false;
};

}  // namespace

std::optional<CSearchResult> SearchByFormulaText(const CSearchEngine& engine) {
    const QString& formula = engine.Settings().other.formula;
    const auto request = SearchRequest::Prepare(engine, SearchKind::Formula);
    if (!request || !Search(*request, {.op = EngineOp::SearchByFormula, .text = ToCp1252(formula)}))
        return std::nullopt;
    request->result.title = Titled(*request, "Formula: " + formula);
    return std::move(request->result);
}

std::optional<CSearchResult> SearchByMw(const CSearchEngine& engine) {
    const int mass = engine.Settings().other.nominalMass;
    const auto request = SearchRequest::Prepare(engine, SearchKind::NominalMass);
    if (!request || !Search(*request, {.op = EngineOp::SearchByNominalMass, .text = std::to_string(mass)}))
        return std::nullopt;
    request->result.title = Sprintf(request->IsConstrained() ? "Constrained MW: %d" : "MW: %d ", mass);
    return std::move(request->result);
}

std::optional<CSearchResult> SearchAnyPeaks(const CSearchEngine& engine) {
    const CAnyPeaksOptions& options = engine.Settings().anyPeaks;
    const auto request = SearchRequest::Prepare(engine, SearchKind::AnyPeaks);
    // Without entries no peak search is run, and that is not a failure: the result still goes back
    // with its title and options.
    if (!request || (!options.entries.empty() && !RunPeakSearch(*request, options)))
        return std::nullopt;
    request->result.title = Titled(*request, "Any Peaks Search");
    request->result.anyPeaksOptions = options;
    return std::move(request->result);
}

std::optional<CSearchResult> SearchByExactMass(const CSearchEngine& engine) {
    const CExactMassOptions& options = engine.Settings().exactMass;
    const auto request = SearchRequest::Prepare(engine, SearchKind::ExactMass);
    if (!request)
        return std::nullopt;
    // Has to be set before Search, which runs the request.
    request->mode = options.IsotopeCount();
    if (!Search(*request, {.op = EngineOp::SearchByExactMass, .text = ToCp1252(options.ToEngineText())}))
        return std::nullopt;
    request->result.title = Titled(*request, "Exact Mass");
    request->result.exactMassOptions = options;
    return std::move(request->result);
}

std::optional<CSearchResult> SearchByPrecursorMz(const CSearchEngine& engine) {
    const CPrecursorSearchOptions& options = engine.Settings().precursor;
    const auto request = SearchRequest::Prepare(engine, SearchKind::Precursor);
    const TextQuery query{.op = EngineOp::SearchByPrecursorMz, .text = ToCp1252(options.ToEngineText())};
    if (!request || !Search(*request, query))
        return std::nullopt;
    request->result.title = Titled(*request, "Precursor Search");
    request->result.precursorOptions = options;
    return std::move(request->result);
}

std::optional<CSearchResult> SequentialSearch(const CSearchEngine& engine) {
    const auto request = SearchRequest::Prepare(engine, SearchKind::Sequential);
    if (!request || !SequentialScan(engine, *request).Run())
        return std::nullopt;
    request->result.title = Titled(*request, "Sequential Search");
    return std::move(request->result);
}

std::optional<CSearchResult> SearchByCas(const CSearchEngine& engine, const QString& text) {
    const bool isFile = IsFileListReference(text);
    // A file reference is sent as typed. Anything else is read as a CAS number and written out
    // again in plain digits, so the title shows the number searched for and not the user's
    // spelling.
    const QString sent = isFile ? text : QString::number(chem::Str2Cas(text.toStdString()));
    const auto request = SearchRequest::Prepare(engine, SearchKind::Cas);
    if (!request || !Search(*request, {EngineOp::SearchByCas, ToPath(sent).native(), hitCapacity::named}))
        return std::nullopt;
    request->result.title = "CAS number: " + sent;
    return std::move(request->result);
}

std::optional<CSearchResult> SearchById(const CSearchEngine& engine, const QString& text) {
    if (engine.Libraries().SearchOrder(SearchKind::Id).size() > 1) {
        ShowError("the ID number search needs one library.");
        return std::nullopt;
    }
    return SearchByNumbers(engine, SearchKind::Id, EngineOp::FindById, text, "IDs range " + text);
}

std::optional<CSearchResult> SearchByRegistryNumber(const CSearchEngine& engine, const QString& text) {
    return SearchByNumbers(engine, SearchKind::Registry, EngineOp::FindByRegistryNumber, text,
                           "ZARN registry number " + text);
}

std::optional<CSearchResult> SearchByRegistryCompound(const CSearchEngine& engine, const QString& text) {
    return SearchByNumbers(engine, SearchKind::RegistryCompound, EngineOp::FindByRegistryCompound, text,
                           "ZARN registry number " + text);
}

int WriteMwSearchHits(const CSearchEngine& engine, std::string& output, int nominalMass) {
    const int main = engine.Libraries().FindMainLibrary();
    if (main < 0)
        return 0;
    SearchRequest request;
    request.Select(engine.Libraries(), main);
    // The outcome can be ignored: after a failure the list of hits is empty, the loop writes
    // nothing and 0 is returned.
    Search(request, {.op = EngineOp::SearchByNominalMass, .text = std::to_string(nominalMass)});

    int lines = 0;
    UnreadRecords unread;
    for (const SpectrumLocator& hit : request.result.hits) {
        // The lines need neither structure nor texts, so these are not asked for. A record that
        // cannot be read is skipped and not counted, and `unread` gathers it for the one message
        // after the loop.
        if (const auto read = ReadSpectrum(engine, hit, {.molecule = false, .texts = false, .unread = &unread})) {
            const CSpectrum& spectrum = *read;
            output += ToCp1252(Sprintf("%s\t%s\t%u\t%u\r\n", ConvertNameByEngine(spectrum->name), spectrum->formula,
                                       spectrum->casNumber, spectrum->registryNumber));
            ++lines;
        }
    }
    unread.Tell(UnreadRecords::hits);
    return lines;
}

std::vector<PeakEntryCounts> ValidatePeakEntries(const CLibraryList& libraries,
                                                 const std::vector<AnyPeakEntry>& entries) {
    std::vector<PeakEntryCounts> counts;
    Request request;
    libraries.MakeSelection(request.selection, SearchKind::AnyPeaks);
    PeakQuery query(request);
    for (const AnyPeakEntry& entry : entries) {
        // The size is tested first, so no peak beyond the engine's limit is sent and the index
        // into its tallies below stays in range.
        if (counts.size() == EngineSharedFields::maxQueryPeaks || query.Add(entry) != engineResult::ok)
            break;
        counts.push_back({request.peakSpectra});
        // A new peak can change the tallies of the entries before it, so they are copied again:
        // after the third peak, positions 0 to 2 are rewritten.
        for (std::size_t i = 0; i < counts.size(); ++i)
            counts[i].cumulative = request.shared.peakQuery.counts[i];
    }
    return counts;
}

}  // namespace zarnms
