// The searches by number, mass, formula and peak, the mass windows and the constraints.

#include <algorithm>
#include <map>
#include <span>

#include "base/fixed_text.h"
#include "base/numbers.h"
#include "chem/formula.h"
#include "engine/api/constraint_block.h"
#include "engine/api/constraint_conversion.h"
#include "engine/api/request_access.h"
#include "engine/api/request_block.h"
#include "engine/constraints/constraint_filter.h"
#include "engine/library/read_batch.h"
#include "engine/lookup/exact_mass_index.h"
#include "engine/lookup/lookups.h"
#include "engine/lookup/number_lists.h"
#include "engine/lookup/peak_tally.h"

namespace zarnms::engine {
namespace {

// Answers requests that look spectra up by number, mass, formula or peaks, and turns query texts
// into typed values before a library is touched. Most handlers follow one path: parse the
// request's text, run a finder over the chosen libraries, and write the hits back into the
// request, either through the constraint filter or together with their names. Two features span
// several requests and keep their data in the engine state: stepping through a library, and the
// peak query, which is cleared, given its peaks one at a time, run and cleared again. The table at
// the end ties operations to these handlers.
constexpr std::size_t hitsPerReport = 16384;

/// Calls a parser, so that a text which it refuses is told apart from other failures. Why it was refused, such as a
/// list file that cannot be read, takes the place of the request's text.
auto Parsed(EngineRequest& request, auto parse, std::string_view text) {
    try {
        return parse(text);
    } catch (const Error& error) {
        SetFieldText(request.text, error.what());
        throw ResultError(Result::BadText);
    }
}

// The counterpart of `Parsed` for parsers that report a refusal by an empty optional. Those give
// no reason, so the request's text stays as the caller sent it.
template <typename T>
T Valid(std::optional<T> parsed) {
    if (!parsed)
        throw ResultError(Result::BadText);
    return *std::move(parsed);
}

/// The request's constraints, made ready for each library when the first of its spectra is asked about.
class HitFilter {
public:
    // The block is read once, here, and serves all the libraries. `state` and `progress` are kept
    // as references, so both must outlive the filter.
    HitFilter(const EngineState& state, const EngineRequest& request, Progress& progress)
        : state(state), constraints(ReadConstraintBlock(request.constraints)), progress(progress) {}

    bool Accepts(SpectrumRef hit) {
        const Library* library = state.FindLibrary(hit.library);
        // `try_emplace` builds a library's filter only if the map has none yet, so later hits of
        // that library reuse it. A hit whose library is not found is turned down without an error.
        return library != nullptr &&
               filters.try_emplace(hit.library, constraints, *library, progress).first->second.Accepts(hit.number);
    }

private:
    const EngineState& state;
    Constraints constraints;
    Progress& progress;
    std::map<int, ConstraintFilter> filters;
};

void Append(std::vector<SpectrumRef>& hits, int library, const std::vector<int>& numbers) {
    for (const int number : numbers)
        hits.push_back({library, number});
}

// Hits come library by library in the order of the selection, and within one in the order that
// `find` returns. Nothing is sorted or merged across libraries.
std::vector<SpectrumRef> FindIn(const std::vector<SelectedLibrary>& libraries, auto find) {
    std::vector<SpectrumRef> hits;
    for (const auto& [index, library] : libraries)
        Append(hits, index, find(*library));
    return hits;
}

/// Constraints that come with a search act before its list is cut, so that the cut loses no hit that meets them.
Result WriteAcceptedHits(const EngineState& state, EngineRequest& request, const std::vector<SpectrumRef>& found) {
    if (request.constraints == nullptr)
        return WriteHits(request, found);
    RequestProgress progress(request);
    HitFilter filter(state, request, progress);
    std::vector<SpectrumRef> hits;
    // Stops at one hit more than the request has room for: with a capacity of 100 it ends at the
    // 101st accepted hit. The surplus hit leaves the list longer than the capacity, which shows
    // `WriteHits` that something is cut, and spares judging the rest.
    for (std::size_t i = 0; i < found.size() && std::ssize(hits) <= request.hitCapacity; ++i) {
        // Reports at hits 0, 16384, 32768 and so on, so a list of 40000 that is judged to its end
        // gives three reports.
        if (i % hitsPerReport == 0)
            progress.Advance(i, found.size());
        if (filter.Accepts(found[i]))
            hits.push_back(found[i]);
    }
    return WriteHits(request, hits);
}

Result SearchSelected(const EngineState& state, EngineRequest& request, auto find) {
    return WriteAcceptedHits(state, request, FindIn(SelectedLibraries(state, request), find));
}

/// A hit whose record is damaged keeps its place without a name, rather than failing the whole search: the program
/// tells of it when it reads the hit.
std::optional<formats::Spectrum> ReadForName(const Library& library, int number) {
    try {
        return library.Read(number);
    } catch (const Error&) {
        return std::nullopt;
    }
}

void WriteNames(const EngineState& state, EngineRequest& request) {
    // A negative size counts as 0; cast as it is, it would become a huge unsigned length.
    const std::span area(request.textArea.Get(), static_cast<std::size_t>(std::max(request.outputSize.Get(), 0)));
    std::int32_t* offsets = request.hitValues;
    std::size_t used = 0;
    const ReadBatch batch;
    // Reads back the hits that `WriteHits` has just put into the request, so names and offsets
    // follow the delivered list. `hitValues` needs room for one offset per hit.
    for (const SpectrumRef& hit : ReadHits(request)) {
        const auto spectrum = ReadForName(state.LibraryAt(hit.library), hit.number);
        // Each stored name takes its length and one terminating byte: after "abc" at offset 0 the
        // next name starts at 4. A name that does not fit gets -1 and uses no space, so a shorter
        // one after it may still be stored.
        const bool fits = spectrum && SetFieldText(area.subspan(used), spectrum->name);
        *offsets++ = fits ? static_cast<std::int32_t>(used) : -1;
        used += fits ? spectrum->name.size() + 1 : 0;
    }
}

/// Whoever asks for a long range of numbers gets its beginning, and is told so.
Result WriteNumberedHits(const EngineState& state, EngineRequest& request, const std::vector<SpectrumRef>& hits) {
    // The hits must be written first, since `WriteNames` reads them from the request. The result
    // is that of the hit list; names left out for lack of space do not change it.
    const Result result = WriteHits(request, hits);
    if (request.textArea != nullptr && request.hitValues != nullptr)
        WriteNames(state, request);
    return result;
}

Result FindById(EngineState& state, EngineRequest& request) {
    const IdRanges ids = Parsed(request, ReadIdList, RequestText(request));
    const auto hits = FindIn({SingleLibrary(state, request)}, [&](const Library& in) { return FindByIds(in, ids); });
    // The locator is set even when the caller gave no hit array, and keeps its old value when
    // nothing was found.
    if (!hits.empty())
        request.locator = LocatorOf(hits.front());
    // Without a hit array the request only asks whether a spectrum exists. With one, an empty
    // result goes through the normal list writing and not through `NotFound`.
    if (request.hits == nullptr)
        return hits.empty() ? Result::NotFound : Result::Ok;
    return WriteNumberedHits(state, request, hits);
}

// The list reader and the finder are template arguments, so each pairing becomes a plain function
// that fits the operation table. Unlike `SearchSelected`, this path does not apply the request's
// constraints.
template <auto readList, auto find>
Result FindByNumbers(EngineState& state, EngineRequest& request) {
    const auto numbers = Parsed(request, readList, RequestText(request));
    const auto hits = FindIn(SelectedLibraries(state, request), [&](const Library& in) { return find(in, numbers); });
    return WriteNumberedHits(state, request, hits);
}

Result SearchByFormula(EngineState& state, EngineRequest& request) {
    const chem::Formula formula = Valid(chem::Formula::Parse(RequestText(request)));
    return SearchSelected(state, request, [&](const Library& in) { return FindByFormula(in, formula); });
}

Result SearchByNominalMass(EngineState& state, EngineRequest& request) {
    const int mass = Valid(ParseNumber<int>(RequestText(request)));
    return SearchSelected(state, request, [&](const Library& in) { return FindByNominalMass(in, mass); });
}

Result SearchByExactMass(EngineState& state, EngineRequest& request) {
    const MassWindow window = Parsed(request, NeutralMassWindow, RequestText(request));
    RequestProgress progress(request);
    return SearchSelected(state, request,
                          [&](const Library& in) { return FindByExactMass(in, window, request.mode, progress); });
}

Result SearchByPrecursorMz(EngineState& state, EngineRequest& request) {
    const PrecursorQuery query = Parsed(request, ParsePrecursorQuery, RequestText(request));
    return SearchSelected(state, request, [&](const Library& in) { return FindByPrecursor(in, query); });
}

struct SequentialPosition {
    int lastNumber = 0;
};

Result SequentialStep(EngineState& state, EngineRequest& request) {
    // A reference into the engine state, so that what is assigned here is still there at the next
    // request.
    int& last = state.Part<SequentialPosition>().lastNumber;
    // A text sets the position anew and an empty one carries on from the last step. A text that is
    // no number throws before the assignment, so the old position survives.
    if (!RequestText(request).empty())
        last = Valid(ParseNumber<int>(RequestText(request)));
    const auto hits = FindIn({SingleLibrary(state, request)},
                             [&](const Library& in) { return SpectraAfter(in, last, request.hitCapacity); });
    // When nothing is left the position stays, so repeating the step does not start again from the
    // beginning.
    if (!hits.empty())
        last = hits.back().number;
    return WriteHits(request, hits);
}

Result FilterHits(EngineState& state, EngineRequest& request) {
    RequestProgress progress(request);
    HitFilter filter(state, request, progress);
    // `hits` and `entries` are two views of the same list, so index i means the same hit in both.
    // The filter needs the typed form, while the caller's entries are what is kept, copied whole.
    const std::vector<SpectrumRef> hits = ReadHits(request);
    const std::span<EngineHitEntry> entries = CallersArray(request.hits.Get(), request.hitCount);
    // A limit of 0 or less means no limit beyond the length of the list itself.
    const int limit = request.hitLimit > 0 ? request.hitLimit : request.hitCount;
    // The caller reads the list whatever the result, so it is changed only when every hit has been judged.
    std::vector<EngineHitEntry> kept;
    for (std::size_t i = 0; i < hits.size() && std::ssize(kept) < limit; ++i) {
        if (filter.Accepts(hits[i]))
            kept.push_back(entries[i]);
    }
    // The kept entries keep their order and are never more than the list held, so they fit at its
    // front. Entries past the new count are not cleared.
    std::ranges::copy(kept, entries.begin());
    request.hitCount = static_cast<std::int32_t>(kept.size());
    return Result::Ok;
}

Result MassWindowOfText(EngineState& /*state*/, EngineRequest& request) {
    const PackedWindow window = Pack(Parsed(request, NeutralMassWindow, RequestText(request)));
    request.peak.low = static_cast<std::int32_t>(window.low);
    request.peak.high = static_cast<std::int32_t>(window.high);
    return Result::Ok;
}

// Checks a text by building its grammar object and dropping it. `field` picks the member of the
// constraint block to check, and a refusal leaves its reason in the request's text.
template <typename Grammar, auto field>
Result CheckSyntax(EngineState& /*state*/, EngineRequest& request) {
    Parsed(
        request, [](std::string_view text) { return Grammar(text); },
        FieldText(Required(request.constraints.Get()).*field));
    return Result::Ok;
}

/// An any-peaks query between its beginning and its end.
struct PeakQuery {
    int peakCount = 0;
    /// By library index.
    std::map<int, PeakTally> tallies;
};

QueryPeak ReadQueryPeak(const EngineQueryPeak& given) {
    // The type field carries polarity bits beside the letter, so the letter is masked out before
    // it is compared.
    const auto letter = static_cast<char>(given.type & EngineQueryPeak::typeLetterMask);
    // For a nominal peak `low` goes in as it is, and `high` is paired with the maximum abundance;
    // here the two are not the ends of a packed mass window as they are below.
    if (const auto type = NominalPeakTypeOf(letter))
        return NominalQueryPeak{*type, given.low, {given.high, given.abundance.maximum}};

    const auto type = static_cast<AccuratePeakType>(letter);
    const bool known = type == AccuratePeakType::ExactMass || type == AccuratePeakType::AccurateMz ||
                       type == AccuratePeakType::AccurateLoss;
    // When the window operation has refused a text, the peak comes with its plain values, of which the m/z is 0.
    if (!known || given.low == 0)
        throw ResultError(Result::BadRequest);
    AccurateQueryPeak peak{
        type, ReadMassWindow(given.low, given.high), {given.abundance.window.minimum, given.abundance.window.maximum}};
    if (given.type & EngineQueryPeak::polarity1)
        peak.polarity = formats::Polarity::Positive;
    // Tested after the positive bit, so negative holds if both are set. With neither bit the peak
    // keeps its default polarity.
    if (given.type & EngineQueryPeak::polarity2)
        peak.polarity = formats::Polarity::Negative;
    return peak;
}

Result ClearPeakQuery(EngineState& state, EngineRequest& /*request*/) {
    state.Part<PeakQuery>() = {};
    return Result::Ok;
}

Result AddQueryPeak(EngineState& state, EngineRequest& request) {
    PeakQuery& query = state.Part<PeakQuery>();
    if (query.peakCount == EngineSharedFields::maxQueryPeaks)
        return Result::TooLarge;
    // A peak that cannot be read throws here, before the tallies or the count have changed, so the
    // query can go on without it.
    const QueryPeak peak = ReadQueryPeak(request.peak);
    // The counts take the place of the callback's user value, so from here on the request has none.
    request.shared = {};
    RequestProgress progress(request);
    request.peakSpectra = 0;
    for (const auto& [index, library] : SelectedLibraries(state, request))
        request.peakSpectra += query.tallies[index].Add(*library, peak, progress);

    // Raised before the counts are written, so that they include the level that this peak makes
    // possible.
    ++query.peakCount;
    // Entry i counts the spectra with at least i + 1 of the peaks. If 5 spectra have exactly one
    // and 2 have exactly two, the entries are 7 and 2. The sum runs over every library tallied
    // since the query was cleared, whereas `peakSpectra` covers the current selection.
    for (int i = 0; i < query.peakCount; ++i) {
        for (const auto& [index, tally] : query.tallies)
            request.shared.peakQuery.counts[i] += tally.CountWithAtLeast(i + 1);
    }
    return Result::Ok;
}

/// The spectra with the most peaks come first.
Result RunPeakSearch(EngineState& state, EngineRequest& request) {
    PeakQuery& query = state.Part<PeakQuery>();
    request.shared = {};
    const auto libraries = SelectedLibraries(state, request);
    std::vector<SpectrumRef> hits;
    // With four peaks of which two are required, the levels are 4, 3 and 2. Asking for exactly
    // that many at each level lists a spectrum once, and the floor of 1 keeps out spectra without
    // a matching peak.
    for (int peaks = query.peakCount; peaks >= std::max(request.requiredPeaks.Get(), 1); --peaks) {
        for (const auto& [index, library] : libraries)
            Append(hits, index, query.tallies[index].SpectraWithExactly(peaks));
    }
    const Result result = WriteAcceptedHits(state, request, hits);
    // The limit cuts after the constraints have acted, and by lowering the count alone. A limit of
    // 0 or less cuts nothing.
    if (request.hitLimit > 0 && request.hitLimit < request.hitCount)
        request.hitCount = request.hitLimit;
    return result;
}

}  // namespace

// Several operations share a handler: beginning and ending a peak query both clear it, and the
// three window operations parse their text alike.
OperationTable LookupOperations() {
    return {
        {EngineOp::FindById, FindById},
        {EngineOp::FindByRegistryNumber, FindByNumbers<ReadIdList, FindByRegistryNumbers>},
        {EngineOp::FindByRegistryCompound, FindByNumbers<ReadIdList, FindByCompoundIds>},
        {EngineOp::FindByCasInLibraries, FindByNumbers<ReadCasList, FindByCasNumbers>},
        {EngineOp::SearchByCas, FindByNumbers<ReadCasList, FindByCasNumbers>},
        {EngineOp::SearchByFormula, SearchByFormula},
        {EngineOp::SearchByNominalMass, SearchByNominalMass},
        {EngineOp::SearchByExactMass, SearchByExactMass},
        {EngineOp::SearchByPrecursorMz, SearchByPrecursorMz},
        {EngineOp::SequentialStep, SequentialStep},
        {EngineOp::FilterHits, FilterHits},
        {EngineOp::BeginPeakQuery, ClearPeakQuery},
        {EngineOp::AddQueryPeak, AddQueryPeak},
        {EngineOp::RunPeakSearch, RunPeakSearch},
        {EngineOp::EndPeakQuery, ClearPeakQuery},
        {EngineOp::ExactMassWindow, MassWindowOfText},
        {EngineOp::AccurateMzWindow, MassWindowOfText},
        {EngineOp::AccurateLossWindow, MassWindowOfText},
        {EngineOp::CheckTagSyntax, CheckSyntax<TagQuery, &EngineConstraintBlock::tags>},
        {EngineOp::CheckPeptidePattern, CheckSyntax<PeptidePattern, &EngineConstraintBlock::peptideSequence>},
        {EngineOp::IndexExactMass, RebuildIndexes<exactMassIndex>},
        {EngineOp::IndexAccurateMz,
         RebuildIndexes<positivePeakIndex, negativePeakIndex, positiveLossIndex, negativeLossIndex>},
    };
}

}  // namespace zarnms::engine
