/*
 * Turns the shown groups of a hit list into log text, report headings, report pages and the arrays
 * that the engine's estimates take. The list itself is only read. Groups are addressed by their
 * place in the shown order, from 0, and numbered from 1 in the text. Names and scores come from
 * the group, while the ID number comes from the library record, read anew through the group's
 * locator each time a line or heading is made. The log writer builds on the log text, the report
 * pages on the report heading, and the estimates on the collected arrays.
 */
#include "search/model/hit_reports.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/error.h"
#include "base/files.h"
#include "chem/cas_number.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/spectrum_texts.h"
#include "common/text/names.h"
#include "platform/strings.h"
#include "search/model/hit_list.h"

namespace zarnms {
namespace {

// A shorter name is padded with spaces to this width; a longer one is kept whole and pushes the
// rest of the line to the right.
constexpr int queryNameWidth = 60;

/// Other programs read three digits.
int Reported(int matchFactor) {
    constexpr int highest = 999;
    // So 874 stays 874, while 1000 becomes 999.
    return std::min(matchFactor, highest);
}

/// Empty when its library no longer has it.
CSpectrum ReadRecord(const CHitsCB& hits, const CHitGroup& group) {
    // The callers read fields of the result without a check, so a missing record has to yield a
    // default spectrum, not nothing.
    return ReadSpectrumAlternate(hits.Engine(), group.hit.locator).value_or(CSpectrum());
}

QString FormatLogHit(const CHitsCB& hits, int groupIndex, LogStyle style) {
    const SearchDescription& search = hits.Search();
    const CHitGroup& group = hits.Groups().Shown(groupIndex);
    const HitGroupMember& head = group.Head();
    const HitScoreRecord& scores = group.Scores();
    const CSpectrum spectrum = ReadRecord(hits, group);

    QString line = Sprintf("Hit %-3d: <<%s>>;<<%s>>; ", groupIndex + 1,
                           style.namesThroughEngine ? ConvertNameByEngine(head.name) : head.name, head.formula);
    // Both formats must take two integers in the same order, since the arguments are shared: a
    // structure search only labels them differently.
    line += Sprintf(search.kind == SearchKind::Structure ? "DP: %3d; DIST: %3d; " : "MF: %3d; RMF: %3d; ",
                    Reported(scores.match), Reported(scores.reverseMatch));
    constexpr double hundredthsInPercent = 100;
    constexpr double unknownProbability = -1;
    // The probability is stored in hundredths of a percent, so 4567 prints as 45.67. Any negative
    // value means unknown and prints as -1.00.
    line += Sprintf("Prob: %4.2f; CAS:%s; Mw: %u; Lib: <<%s>>; Id: %ld",
                    scores.probability < 0 ? unknownProbability : scores.probability / hundredthsInPercent,
                    spectrum->HasCasNumber() ? chem::Cas2Str(spectrum->casNumber) : "0", spectrum->nominalMass,
                    hits.Engine().Libraries().GetSourceName(group.hit.locator), spectrum->idNumber);
    // The column is looked up by its code, and the field is left out of the line when this list
    // does not have it.
    if (const auto matchWithoutRi = search.ExtraValue(group, HitColumn::MatchWithoutRi)) {
        line += Sprintf("; MF_no_RI: %.0f", *matchWithoutRi);
    }
    // The stored value may carry a mark besides the index, hence the unpacking. A hit without an
    // index still gets the field, with a zero, as long as the list has the column.
    if (const auto value = search.ExtraValue(group, HitColumn::LibraryRi); value && style.withRi) {
        const int index = RetentionIndexOf(*value);
        line += index != 0 ? Sprintf("; RI:%d", index) : "; RI: 0";
    }
    return line + ".\n";
}

/// The formula and the scores, for the kinds of search whose reports show them.
QString FormatReportScores(const SearchDescription& search, const CHitGroup& group) {
    const HitScoreRecord& scores = group.Scores();
    // Each format passed in must take a string and two integers, in the order formula, match,
    // reverse match, whatever labels it prints for them.
    const auto scored = [&](const char* format) {
        return Sprintf(format, group.Head().formula, Reported(scores.match), Reported(scores.reverseMatch));
    };
    // Of the other kinds of search only that by structure has scores to show; the rest give an
    // empty text, and the heading goes on without them.
    if (search.kind != SearchKind::Spectrum) {
        return search.kind == SearchKind::Structure ? scored("%s; DP: %d; DIST: %d") : QString();
    }
    // Starts with a space because it is appended directly to the scores; an unknown probability
    // adds nothing at all.
    const QString probability =
        scores.probability < 0 ? QString() : " Prob " + FormatProbability(scores.probability) + "%;";
    switch (search.options.type) {
        case SearchType::Quick:
        case SearchType::Normal:
        case SearchType::TandemInEi: return scored("%s; MF: %d; RMF: %d;") + probability;
        case SearchType::Simple:
        case SearchType::Hybrid:
        case SearchType::NeutralLoss: return scored("%s; MF: %d; RMF: %d");
        case SearchType::Tandem:
        case SearchType::HighResolution:
        case SearchType::TandemHybrid: return scored("%s; Score: %d; DP: %d;") + probability;
    }
    return {};
}

/// The weights of the hits' compounds, each by the say of its hits: a hit's say falls by 1/e for every 45 points below
/// the best match, as in the estimate of substructures.
std::vector<WeightCandidate> WeightsVotedByHits(const CHitsCB& hits) {
    constexpr double pointsPerStep = 45;
    constexpr double tenthsOfPercent = 1000;
    // An estimate is never shown as certain.
    constexpr double mostTenthsOfPercent = 990;
    const CHitGroupList& groups = hits.Groups();
    // Taken over all shown groups, even those without a weight. It keeps the exponents below at
    // zero or less; as a factor common to all says it cancels out in the division by the total.
    int best = 0;
    for (int index = 0; index < groups.ShownCount(); ++index)
        best = std::max(best, groups.Shown(index).Scores().match);
    std::map<int, double> says;
    double total = 0;
    for (int index = 0; index < groups.ShownCount(); ++index) {
        const CHitGroup& group = groups.Shown(index);
        // A group without a weight adds nothing to the total either, so the shares of the
        // remaining ones still make up the whole.
        if (group.Head().molecularWeight <= 0)
            continue;
        const double say = std::exp((group.Scores().match - best) / pointsPerStep);
        // Groups of equal weight pool their says. With a best match of 900, a group at 900 says 1
        // and one at 855 says 0.368; if their weights differ, they end up with 731 and 269 tenths
        // of a percent.
        says[group.Head().molecularWeight] += say;
        total += say;
    }
    std::vector<WeightCandidate> candidates;
    // Without any usable weight the map is empty, so the zero total is never divided by. A single
    // weight would get 1000 and is cut to 990.
    for (const auto& [weight, say] : says)
        candidates.push_back(
            {weight, static_cast<int>(std::lround(std::min(mostTenthsOfPercent, tenthsOfPercent * say / total)))});
    // The map yields its weights in ascending order, and the stable sort keeps that order among
    // equal probabilities: the lighter comes first.
    std::ranges::stable_sort(candidates, std::greater{}, &WeightCandidate::probability);
    return candidates;
}

}  // namespace

std::optional<QString> FormatLogText(const CHitsCB& hits, LogStyle style) {
    const SearchDescription& search = hits.Search();
    // No text at all differs from a search that found nothing, which still yields a line for the
    // log.
    if (!search.IsLibrarySearch()) {
        return std::nullopt;
    }
    // As the hits are named: a Greek letter shown as such has no place in the code page of the file.
    const QString& stored = search.query->name;
    const QString name = style.namesThroughEngine ? ConvertNameByEngine(stored) : stored;
    QString text = "Unknown: " + name.leftJustified(queryNameWidth);
    if (hits.RowCount() == 0) {
        return text + " *No Hits found*\n";
    }
    text += "Compound in Library Factor = ";
    text += (hits.HasInLibraryFactor() ? QString::number(search.inLibraryCount) : "N/A") + '\n';
    // The user's limit applies on top of what is shown; a limit of zero leaves just the heading
    // line.
    for (int index = 0; index < std::min(search.options.hitsToPrint, hits.Groups().ShownCount()); ++index) {
        text += FormatLogHit(hits, index, style);
    }
    return text;
}

bool WriteLogText(const CHitsCB& hits, const QString& fileName, LogStyle style, QString* whyNot) {
    auto text = FormatLogText(hits, style);
    if (!text) {
        // The reason is left untouched here, so that a caller can tell a list without log text
        // from a failed write.
        return false;
    }
    try {
        // The text is built with bare line feeds and gets its carriage returns only here, in
        // place. A part that already held them would end up with two.
        AppendToFile(ToPath(hits.Engine().WorkFolder() + fileName), ToCp1252(text->replace("\n", "\r\n")));
        return true;
    } catch (const Error& error) {
        if (whyNot)
            *whyNot = QString::fromUtf8(error.what());
        return false;
    }
}

QString FormatReportHit(const CHitsCB& hits, int groupIndex) {
    // Guards the access to the group below, which is made with the index as given.
    if (groupIndex < 0 || groupIndex >= hits.Groups().ShownCount()) {
        return {};
    }
    const CHitGroup& group = hits.Groups().Shown(groupIndex);
    QString text = Sprintf("Hit %d : %s\n", groupIndex + 1, DecodeGreekLetters(group.Head().name)) +
                   FormatReportScores(hits.Search(), group);
    // Taken from the group's head, so it needs no library record; zero means that there is none,
    // and the field is dropped.
    if (const std::uint32_t casNumber = group.Head().CasNumber(); casNumber != 0) {
        text += Sprintf(" CAS: %s;", chem::Cas2Str(casNumber));
    }
    return text + Sprintf(" Lib: %s; ID: %d.", hits.Engine().Libraries().GetSourceName(group.hit.locator),
                          ReadRecord(hits, group)->idNumber);
}

std::vector<HitReportItem> CollectReportItems(const CHitsCB& hits, std::span<const int> groupIndexes,
                                              bool includeQuery) {
    const SearchDescription& search = hits.Search();
    std::vector<HitReportItem> items;
    if (includeQuery && search.IsLibrarySearch()) {
        const bool hasFactor = hits.HasInLibraryFactor();
        // The second line names the unknown, as the first of a hit names the hit: a report without its plot and
        // compound text did not say which spectrum its first page was of.
        const QString unknown = hasFactor ? Sprintf("Unknown; InLib=%d", search.inLibraryCount) : "Unknown";
        items.push_back({search.query, unknown + '\n' + search.query.DisplayName()});
    }
    UnreadRecords unread;
    for (const int index : groupIndexes) {
        // Each index must be that of a shown group, as it is used here before the heading checks
        // its range. A record that cannot be read gives no item, so there may be fewer items than
        // indexes.
        if (auto spectrum = ReadSpectrum(hits.Engine(), hits.Groups().Shown(index).hit.locator, {.unread = &unread})) {
            items.push_back({std::move(*spectrum), FormatReportHit(hits, index)});
        }
    }
    // Told after the loop, so that several bad records make one message.
    unread.Tell(UnreadRecords::spectra);
    return items;
}

std::vector<HeadName> CollectHeadNames(const CHitsCB& hits) {
    std::vector<HeadName> names;
    for (int index = 0; index < hits.Groups().ShownCount(); ++index) {
        const CHitGroup& group = hits.Groups().Shown(index);
        names.push_back({group.Head().name, group.hit.locator});
    }
    return names;
}

// The three arrays run in parallel: the same place in each belongs to the same group, so a group
// must be added to all of them or to none.
HitArrays CollectHitArrays(const CHitsCB& hits) {
    HitArrays arrays;
    for (int index = 0; index < hits.Groups().ShownCount(); ++index) {
        const CHitGroup& group = hits.Groups().Shown(index);
        arrays.matches.push_back(group.Scores().match);
        arrays.structureNumbers.push_back(group.Head().structureNumber);
        arrays.locators.push_back(group.hit.locator);
    }
    return arrays;
}

std::vector<WeightCandidate> EstimateMwFromHits(const CHitsCB& hits) {
    // The engine's analysis looks for a molecular ion among the query's peaks, which the fragments of a chosen ion do
    // not hold.
    const CSpectrum& query = hits.Search().query;
    return query.PrecursorMz() > 0 ? WeightsVotedByHits(hits) : AnalyzeHitList(query, CollectHitArrays(hits));
}

std::vector<SubstructureProbability> GetSubstructureProbabilities(const CHitsCB& hits) {
    auto probabilities = EstimateSubstructures(hits.Search().query, CollectHitArrays(hits));
    // Ascending by value, with equal values left in the order in which the estimate gave them.
    std::ranges::stable_sort(probabilities, {}, &SubstructureProbability::value);
    return probabilities;
}

}  // namespace zarnms
