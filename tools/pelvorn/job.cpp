/*
 * Turns the words of a command line into a Job. The first word sets the subject and the search
 * type; the others go through a table of options whose handlers write straight into the Job.
 * Checks that need the finished Job follow, and last come values derived from several options,
 * such as how many hits the search keeps. The table holds references into the Job it was built
 * for, and also makes the help text.
 */
#include "pelvorn/job.h"

#include <algorithm>
#include <array>

#include "base/command_line.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/databases/other_databases.h"
#include "engine/search/retention.h"
#include "pelvorn/columns.h"

namespace zarnms::pelvorn {
namespace {

using engine::SearchType;
using engine::Tolerance;
using engine::ToleranceUnits;

constexpr std::string_view firstNumberOption = "/OutSpecNum";
/// Hits that are scored even when they are not listed: a probability weighs them, one may replace a hit of the wrong
/// charge, and one may overtake the first when the uncertain peaks are counted only where they match.
constexpr int rivals = 25;

constexpr std::string_view usage = R"(usage: Pelvorn64 MODE OPTION... /LIB FOLDER /INP SPECTRA /OUTTAB TABLE

Searches libraries for every spectrum of a file, on all cores, and writes the hits as a TAB-separated table.
MODE is a word with one of the letters I (EI spectra), G (MS/MS of small molecules) and P (MS/MS of peptides), and
with y for a hybrid search. The letters a, d, i, l, m, v and z are accepted and change nothing.

)";

void TakeMode(std::string_view word, Job& job) {
    const auto has = [&](char letter) { return word.find(letter) != std::string_view::npos; };
    // The three tests add up as numbers, so exactly one of the capital letters must be present:
    // "aGy" gives a hybrid MS/MS search of small molecules, while "IP" adds up to 2 and "yd" to 0,
    // and both are refused. Case matters, for "i" is a letter without effect and "I" a mode.
    if (word.find_first_not_of("IGPyadilmvz") != std::string_view::npos || has('I') + has('G') + has('P') != 1)
        throw UsageError("{} is neither an option nor a mode", word);
    job.subject = has('I') ? Subject::Ei : has('G') ? Subject::SmallMolecules : Subject::Peptides;
    if (job.subject == Subject::Ei)
        job.search.type = has('y') ? SearchType::Hybrid : SearchType::Normal;
    else
        job.search.type = has('y') ? SearchType::TandemHybrid : SearchType::Tandem;
    job.search.peptideScoring = job.subject == Subject::Peptides;
}

/// Reads a text such as "sat15rAV". One without a window, such as "ds", asks for no penalty.
void TakeRetentionOption(std::string_view text, engine::RetentionOptions& options) {
    // The position of a name is the index of its rate in engine::retentionPenaltyRates, so both
    // lists must keep the same order: "rAV" takes the rate at 2. The array has that list's length,
    // and a rate added there alone would leave an empty name here, which "sat15" would match.
    constexpr std::array<std::string_view, engine::retentionPenaltyRates.size()> rates{"rVW", "rWK", "rAV",
                                                                                       "rST", "rVS", "rIN"};
    // The window follows the first "t", and what stands before it is not checked. Of "sat15rAV"
    // the text "15rAV" remains; TakeNumber takes 15 off its front and leaves "rAV" to be looked
    // up.
    const std::size_t windowMark = text.find('t');
    options.penalize = windowMark != std::string_view::npos;
    if (!options.penalize)
        return;
    std::string_view rest = text.substr(windowMark + 1);
    options.window = TakeNumber<int>(rest).value_or(-1);
    const auto rate = std::ranges::find(rates, rest);
    if (options.window < 0 || rate == rates.end())
        throw UsageError("\"{}\" is not a retention-index option", text);
    options.penalty = engine::retentionPenaltyRates[rate - rates.begin()];
}

// Makes a handler that writes the target once the text has passed the check. The m/z and ppm forms
// of an option share one target, so the last one given decides both the value and its units.
template <typename Target>
auto StoreTolerance(Target& target, ToleranceUnits units) {
    return [&target, units](std::string_view text) {
        const Tolerance tolerance{ParseNumber<double>(text).value_or(-1), units};
        if (!engine::IsSearchable(tolerance))
            throw UsageError("\"{}\" is not a tolerance from 0 to {} {}", text, engine::WidestTolerance(units),
                             units == ToleranceUnits::Ppm ? "ppm" : "m/z");
        target = tolerance;
    };
}

// Makes a handler that takes one number a call and alternates between the two limits, starting
// with the low one. The turn is kept inside the handler, so the calls must go to the same object,
// and a second pair replaces the first.
auto StoreMzLimits(engine::PeakLimits& limits) {
    return [&limits, isLow = true](std::string_view text) mutable {
        int& limit = isLow ? limits.minimumMz : limits.maximumMz;
        StoreNumber(limit)(text);
        // Of "1 -1" the high limit becomes 0, which ParseJob's check reads as no upper end.
        limit = std::max(limit, 0);
        isLow = !isLow;
    };
}

std::vector<CommandOption> OptionsOf(Job& job) {
    engine::SearchOptions& search = job.search;
    // The larger enumerator wins, so /UseUncPeaks and /UseMatchUncPeaks together mean
    // UsedWhereMatched in either order. This rests on the order in which UncertainPeaks declares
    // them.
    const auto useUncertain = [&job](UncertainPeaks use) {
        return [&job, use](std::string_view) { job.uncertainPeaks = std::max(job.uncertainPeaks, use); };
    };
    // /LIB, /MAIN and /REPL append to one list, which therefore keeps their order on the command
    // line.
    std::vector<CommandOption> options{
        {"/INP", "FILE", "the spectra, in any import format", StoreText(job.input), true},
        {"/OUTTAB", "FILE", "the table to write", StoreText(job.output), true},
        {"/LIB", "FOLDER", "a library; their order decides between equal hits", AppendText(job.libraries)},
        {"/MAIN", "FOLDER", "the main library", AppendText(job.libraries)},
        {"/REPL", "FOLDER", "the replicates library", AppendText(job.libraries)},
        {"/ROOT", "FOLDER", "the folder with dbs.txt",
         [&job](std::string_view folder) { job.root = engine::DatabaseFolder(folder); }},
        {"/HITS", "N", "hits to list for each spectrum (1); a hybrid search lists one",
         StoreNumber(job.hitsPerSpectrum)},
        {"/MinMF", "SCORE", "list no poorer hit", StoreNumber(job.minimumScore)},
        {"/OutBestHitsOnly", "", "list only the best spectrum of each compound and ion",
         SetFlag(job.bestOfEachCompound)},
        {"/OnlyFound", "", "write no line for a spectrum without a hit", SetFlag(job.onlyFound)},
        {firstNumberOption, "[N]", "the number of the first spectrum, 1 or more (1)", StoreNumber(job.firstNumber)},
        {"/MzLimits", "LOW HIGH", "the m/z range that is compared; 1 and -1 set no limit",
         StoreMzLimits(search.limits)},
        {"/MinInt", "N", "ignore peaks below N tenths of a percent", StoreNumber(search.limits.minimumAbundance)},
        {"/RI", "satWINDOWrRATE", "penalize differing retention indexes; RATE is VW, WK, AV, ST, VS or IN",
         [&search](std::string_view text) { TakeRetentionOption(text, search.retention); }},
        {"/UseUncPeaks", "", "keep the peaks that are marked uncertain", useUncertain(UncertainPeaks::Used)},
        {"/UseMatchUncPeaks", "", "count them only for the hits that have them",
         useUncertain(UncertainPeaks::UsedWhereMatched)},
        {"/Z", "MZ", "the precursor tolerance", StoreTolerance(search.precursorTolerance, ToleranceUnits::Mz)},
        {"/ZPPM", "PPM", "the same in ppm (20)", StoreTolerance(search.precursorTolerance, ToleranceUnits::Ppm)},
        {"/M", "MZ", "the product-ion tolerance", StoreTolerance(search.ionTolerance, ToleranceUnits::Mz)},
        {"/MPPM", "PPM", "the same in ppm (40)", StoreTolerance(search.ionTolerance, ToleranceUnits::Ppm)},
        {"/ZI", "MZ", "ignore the peaks this close to the precursor",
         StoreTolerance(search.ignoreAroundPrecursor, ToleranceUnits::Mz)},
        {"/ZIPPM", "PPM", "the same in ppm", StoreTolerance(search.ignoreAroundPrecursor, ToleranceUnits::Ppm)},
        {"/MatchPolarity", "", "hits must have the spectrum's polarity", SetFlag(search.matchIonMode)},
        {"/MatchCharge", "", "the same, and peptides the size of its charge",
         [&job](std::string_view) { job.matchCharge = job.search.matchIonMode = true; }},
        {"/NegIons", "", "a spectrum that states no polarity is negative", SetFlag(job.negativeUnlessStated)},
    };
    // The job keeps a view of the name and the handler a reference to the entry, so the list
    // behind ColumnSwitches must outlive both.
    for (const ColumnSwitch& column : ColumnSwitches())
        options.push_back({column.name, "", column.help,
                           [&job, &column](std::string_view) { job.columnSwitches.insert(column.name); }});

    constexpr std::string_view noEffect = "accepted; changes nothing";
    for (const char* name : {"/All", "/AddAS2N", "/CpdFromIK1", "/LibInMem", "/OutDeltaPrecursorMZ", "/OutMaxScore",
                             "/PROGRESSNS", "/UseLibAlias"})
        options.push_back({name, "", noEffect, IgnoreValue});
    for (const char* name : {"/COL", "/NumDeltaForm", "/W"})
        options.push_back({name, "VALUE", noEffect, IgnoreValue});
    return options;
}

/// Spectra are always numbered, so the option says nothing unless a number follows it.
std::vector<std::string> WithoutBareNumberOption(std::span<const std::string> arguments) {
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // The test asks whether a number follows, not which: "/OutSpecNum 0" is kept, for ParseJob
        // to refuse, while in "/OutSpecNum /HITS 3" the first word alone is dropped.
        if (arguments[i] != firstNumberOption || (i + 1 < arguments.size() && ParseNumber<int>(arguments[i + 1])))
            kept.push_back(arguments[i]);
    }
    return kept;
}

}  // namespace

Job ParseJob(std::span<const std::string> arguments) {
    if (arguments.empty())
        throw UsageError("no mode is given");
    Job job;
    // Cleared before the options are read, so that peaks near the precursor are ignored just when
    // /ZI or /ZIPPM asks for it.
    job.search.ignoreAroundPrecursor.reset();
    TakeMode(arguments.front(), job);
    ParseOptions(WithoutBareNumberOption(arguments.subspan(1)), OptionsOf(job));
    if (job.input.empty() || job.output.empty() || job.libraries.empty())
        throw UsageError("/INP, /OUTTAB and a library must be given");
    if (std::ranges::any_of(job.libraries, &std::filesystem::path::empty))
        throw UsageError("a library is named by an empty path");
    // Else the column would be filled from whatever folder the program was started in, or be empty without a word.
    if (job.columnSwitches.contains(otherDatabasesSwitch) && job.root.empty())
        throw UsageError("{} needs /ROOT, the folder with dbs.txt", otherDatabasesSwitch);
    if (job.hitsPerSpectrum < 1)
        throw UsageError("/HITS must be 1 or more");
    // A table numbers its spectra from 1, and its readers take no other Num.
    if (job.firstNumber < 1)
        throw UsageError("{} must be 1 or more", firstNumberOption);
    // Else no peak would be compared, and every spectrum would be without a hit.
    if (const engine::PeakLimits& limits = job.search.limits;
        limits.maximumMz > 0 && limits.minimumMz > limits.maximumMz)
        throw UsageError("/MzLimits {} {} ends below its start", limits.minimumMz, limits.maximumMz);

    // Comes after the check of /HITS, so a hybrid search still refuses 0, and before the hit
    // limit, which is computed from the new value.
    if (engine::IsHybrid(job.search.type))
        job.hitsPerSpectrum = 1;
    const bool needsRivals = job.matchCharge || job.columnSwitches.contains(probabilitySwitch) ||
                             job.uncertainPeaks == UncertainPeaks::UsedWhereMatched;
    // The search may keep more hits than are listed. Outside a hybrid search "/HITS 3" alone keeps
    // 3, with /Prob25 it keeps 25, and "/HITS 40" keeps 40 either way.
    job.search.hitLimit = std::max(job.hitsPerSpectrum, needsRivals ? rivals : 1);
    return job;
}

// No handler is called here; the Job merely gives the table something to refer to.
std::string Help() {
    Job unused;
    return std::string(usage) + DescribeOptions(OptionsOf(unused));
}

}  // namespace zarnms::pelvorn
