/*
 * Turns one cell of the hit list into text, given the search, the libraries, the row and the
 * column. FormatHitCell answers the plain columns itself and passes the others to helpers, which
 * choose the format by the kind of search. A row draws on its own member, on the group that was
 * scored and on its hit group, so the source of a value matters as much as its format. The
 * functions outside the unnamed namespace give the underlying values, so that other code can share
 * them.
 */
#include "search/model/hit_cells.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "common/text/names.h"
#include "engine/api/spectrum_buffer.h"
#include "platform/strings.h"

namespace zarnms {
namespace {

using enum HitColumn;

const QString notAvailable = "-";

// Group indexes count from zero and the numbers shown from one, so index 0 reads "1". Replicates
// and other energies get marks in place of a number.
QString NumberText(const HitRow& row) {
    switch (row.kind) {
        case HitRowKind::Replicate: return row.IsOtherMember() ? "*" : "...";
        case HitRowKind::OtherEnergy: return "**";
        default: return QString::number(row.groupIndex + 1);
    }
}

QString LibraryText(SearchKind kind, const CLibraryList& libraries, const HitRow& row, bool shortNames) {
    QString text = shortNames ? libraries.GetSourceCode(row.locator) : libraries.GetSourceName(row.locator);
    // Another member's library is shown in the opposite case, judged by the first letter: "main"
    // becomes "MAIN" and "User" becomes "user". The test for empty text must come first, since
    // front() needs a character.
    if (!text.isEmpty() && row.IsOtherMember()) {
        text = text.front().isUpper() ? text.toLower() : text.toUpper();
    }
    const bool byNumber =
        kind == SearchKind::Id || kind == SearchKind::Registry || kind == SearchKind::RegistryCompound;
    // A note that only repeats the member's name is left out.
    const bool saysMore = !row.Note().isEmpty() && row.Note() != row.member->name;
    return byNumber && saysMore ? text + ' ' + row.Note() : text;
}

// An index of 0 counts as absent on either side and gives a dash. The difference is query minus
// library, so 1200 against 1150 gives 50, and a negative number means that the library's index is
// the larger. The scored group is read before the replicate test, so replicate rows need one too.
QString RiDerivedText(const SearchDescription& search, const HitRow& row, HitColumn column) {
    const int libraryRi = search.LibraryRi(*row.scored);
    if (search.queryRi == 0 || libraryRi == 0 || row.kind == HitRowKind::Replicate) {
        return notAvailable;
    }
    return column == RiDifference ? QString::number(search.queryRi - libraryRi)
                                  : Sprintf("%4.1f", search.WeightFromRi(row.member->molecularWeight, libraryRi));
}

/// A star marks an index that was predicted and not measured. Empty when there is none.
QString LibraryRiText(const SearchDescription& search, const HitRow& row, float value) {
    if (search.kind == SearchKind::Spectrum) {
        // The search puts this letter where an index has its deviation.
        constexpr int predictedMark = 'V';
        const auto word = RetentionIndexWord::Unpack(IntegerPart(value));
        return word.value == 0 ? QString() : QString::number(word.value) + (word.deviation == predictedMark ? "*" : "");
    }
    // The predicted index is converted to float so that both sides are compared in the type in
    // which the value arrives.
    const bool predicted = search.HasNonPolarRi() && value == static_cast<float>(row.group->predictedRi);
    return value == 0 ? QString() : QString::number(IntegerPart(value)) + (predicted ? "*" : "");
}

/// Six significant digits, but no more than four decimals.
QString AccurateMassText(float value) {
    constexpr int significantDigits = 6;
    constexpr int mostDecimals = 4;
    // The whole part of the logarithm is one less than the digits before the point. For 132.0423
    // it is 2, which leaves 6 - 1 - 2 = 3 decimals and "132.042"; for 18.0106 it is 1, which
    // leaves 4. Zero is handled apart because its logarithm is minus infinity. The clamp stops
    // small values from gaining decimals and large ones from asking for a negative number.
    const int decimals = value == 0 ? mostDecimals : significantDigits - 1 - IntegerPart(std::log10(std::abs(value)));
    return QString::number(value, 'f', std::clamp(decimals, 0, mostDecimals));
}

/// Three significant digits, with an exponent as short as it can be.
QString ShortRealText(float value) {
    static const QRegularExpression exponentZeros("(e[-+])0+");
    // The format writes at least two exponent digits, so 12345 comes out as "1.23e+04" and is
    // shortened to "1.23e+4". An exponent such as "e+10" has no leading zero and stays whole.
    // Testing for zero first also keeps the sign off a negative zero.
    return value == 0 ? "0" : Sprintf("%.3g", value).replace(exponentZeros, "\\1");
}

// The tests run from special columns to the general format at the end. Mass difference depends on
// the search as well: a whole number for Hybrid, decimals for TandemHybrid, and three significant
// digits otherwise.
QString ExtraValueText(const SearchDescription& search, const HitRow& row, HitColumn column, CellStyle style) {
    const auto value = search.ExtraValue(*row.scored, column);
    if (!value) {
        return {};
    }
    if (column == LibraryRi) {
        const QString text = LibraryRiText(search, row, *value);
        if (text.isEmpty()) {
            return search.kind == SearchKind::Spectrum && !style.caption ? " " : "";
        }
        return style.caption ? text + "RI" : text;
    }
    if (column == EstimatedQueryRi || (column == DeltaMass && search.IsSpectrumSearch(SearchType::Hybrid))) {
        return QString::number(IntegerPart(*value));
    }
    if (column == DeltaMass && search.IsSpectrumSearch(SearchType::TandemHybrid)) {
        return AccurateMassText(*value);
    }
    if (HasPeakStatistics(search, column)) {
        const auto [a, b, c, d] = PeakStatistics(*row.scored, column);
        // Counts of 5, 12, 3 and 9 with a value of 8 read "5/12 3/9 8".
        return Sprintf("%d/%d %d/%d %d", a, b, c, d, IntegerPart(*value));
    }
    // Three significant digits would show a full partial match as "1e+3".
    constexpr float fullMatch = 1000;
    constexpr float shownForFull = 999;
    return ShortRealText(column == PartialMatch && *value == fullMatch ? shownForFull : *value);
}

/// The columns that stay empty in the row of a replicate, which was not itself scored.
QString ScoreText(const SearchDescription& search, const HitRow& row, HitColumn column, CellStyle style) {
    const CHitGroup& group = *row.scored;
    // The letter appears only in captions; under column headers the number stands alone.
    const auto suffix = [style](const char* letter) { return style.caption ? letter : ""; };
    switch (column) {
        case Match:
        case Score4:
        case Score5: return Sprintf("%3d", MatchFactor(group, column));
        case ReverseMatch:
        case Distance:
        case DotProduct:
            return Sprintf("%3d", MatchFactor(group, column)) +
                   suffix(search.kind == SearchKind::Structure ? "D" : "R");
        case Probability: return FormatProbability(group.Scores().probability) + suffix("P");
        case Synonyms: return QString::number(group.synonymCount);
        // This relies on the order of the enumerators: columns from FirstEngineScore on are looked
        // up as extra values, and earlier ones not named above stay empty.
        default: return column >= FirstEngineScore ? ExtraValueText(search, row, column, style) : QString();
    }
}

}  // namespace

QString FormatHitCell(const SearchDescription& search, const CLibraryList& libraries, const HitRow& row,
                      HitColumn column, CellStyle style) {
    switch (column) {
        case Number: return NumberText(row);
        case Library: return LibraryText(search.kind, libraries, row, style.shortLibraryNames);
        case Name: return DecodeGreekLetters(row.member->name);
        case MolecularWeight: return QString::number(row.member->molecularWeight);
        case Formula: return row.member->formula;
        // Only the text before the first space is shown, or the whole text if it has none.
        case Databases: return row.member->otherDatabases.section(u' ', 0, 0);
        case PrecursorType: return row.scored->tandem.texts.precursorType;
        case InstrumentType: return row.scored->tandem.texts.instrumentType;
        case Energy: return row.scored->tandem.texts.collisionEnergy;
        case Modifications: return row.scored->modifications;
        case MassError: return Sprintf("%.1f", search.MassErrorPpm(*row.scored));
        case RiDifference:
        case MwFromRi: return RiDerivedText(search, row, column);
        case PredictedFormula:
        case FormulaDifference:
        case RdbDifference:
        case HybridRiDifference:
        case RelativeFormulaPercent:
        case EstimatedRi: return search.IsHybrid() ? HybridText(*row.group, column) : notAvailable;
        // Replicates are stopped here, so ScoreText never sees them and the scored group's numbers
        // are not repeated on their rows.
        default: return row.kind == HitRowKind::Replicate ? QString() : ScoreText(search, row, column, style);
    }
}

QString FormatProbability(int probability) {
    constexpr double hundredthsInPercent = 100;
    constexpr int tenPercent = 1000;
    // The limit is in hundredths: 999 gives "9.99", 1000 gives "10.0" and 1234 gives "12.3".
    return Sprintf(probability >= tenPercent ? "%4.1f" : "%4.2f", probability / hundredthsInPercent);
}

int MatchFactor(const CHitGroup& group, HitColumn column) {
    switch (column) {
        case Match: return group.Scores().match;
        case Score4: return group.Scores().score4;
        case Score5: return group.Scores().score5;
        // ReverseMatch, Distance and DotProduct share one stored score, and any other column would
        // get it too, so callers must keep to the range.
        default: return group.Scores().reverseMatch;
    }
}

QString HybridText(const CHitGroup& group, HitColumn column) {
    // The offset from PredictedFormula is the index into the texts, so the enumerators of these
    // columns must stay adjacent and in the order of the texts.
    return group.Scores().texts.at(static_cast<int>(column) - static_cast<int>(PredictedFormula));
}

bool HasPeakStatistics(const SearchDescription& search, HitColumn column) {
    return (column == MatchedPeaks || column == OriginalMatchedPeaks) && search.IsGlycopeptide();
}

std::array<std::int16_t, 4> PeakStatistics(const CHitGroup& group, HitColumn column) {
    // Any column but MatchedPeaks gets the second set, so HasPeakStatistics should be asked first,
    // as ExtraValueText does.
    return column == MatchedPeaks ? group.Scores().peakStatisticsA : group.Scores().peakStatisticsB;
}

}  // namespace zarnms
