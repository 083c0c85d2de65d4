#include "formats/text/entry_keys.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"
#include "chem/cas_number.h"
#include "chem/elements.h"
#include "chem/formula.h"
#include "formats/derived_fields.h"
#include "formats/import_options.h"
#include "formats/text/outside_text.h"
#include "formats/text/peak_list.h"
#include "formats/text/stored_note.h"

namespace zarnms::formats {
namespace {

/// "343.07,191.05613": the precursors of the stages, the last of which the spectrum is of. Only numbers make such a
/// list; a text before the last comma that is no number would come back, written out again, as no precursor at all.
bool IsListOfPrecursors(std::string_view text) {
    const std::size_t last = text.rfind(',');
    if (last == std::string_view::npos)
        return true;
    return std::ranges::all_of(Split(text.substr(0, last), ','),
                               [](std::string_view item) { return ParseNumber<double>(Trim(item)).has_value(); });
}

constexpr int minuteDecimals = 5;
constexpr std::string_view yes = "yes";

/// What other programs write where they have no value.
bool IsPlaceholder(std::string_view value) {
    constexpr auto placeholders = std::to_array<std::string_view>(
        {"NA", "N/A", "n/a", "N/a", "NaN", "nan", "null", "NULL", "None", "\"\"", "\"N/A\"", "*..*"});
    return std::ranges::find(placeholders, value) != placeholders.end();
}

bool IsFreeText(KeyMeaning meaning) {
    return meaning == KeyMeaning(Key::Name) || meaning == KeyMeaning(Key::Synonym) ||
           meaning == KeyMeaning(Key::Comment);
}

/// A synonym's line may hold a tagged field instead.
bool IsName(KeyMeaning meaning, std::string_view value) {
    return meaning == KeyMeaning(Key::Name) || (meaning == KeyMeaning(Key::Synonym) && !ParseTaggedLine(Trim(value)));
}

/// Whether "Synon: key: value" gives that key rather than a name with a colon in it.
bool IsPassedOffKey(KeyMeaning meaning) {
    return !std::holds_alternative<std::monostate>(meaning) && meaning != KeyMeaning(Key::Name) &&
           meaning != KeyMeaning(Key::PeakCount);
}

bool NamesPolarity(std::string_view value) {
    return StartsWithIgnoringCase(value, "pos") || StartsWithIgnoringCase(value, "neg");
}

void AppendWords(std::string& text, std::string_view more) {
    if (!text.empty() && !more.empty())
        text += ' ';
    text += more;
}

template <typename Number>
bool TakeUnsigned(Number& target, std::string_view value) {
    const auto number = ParseNumber<Number>(value);
    if (!number || std::cmp_less(*number, 0))
        return false;
    target = *number;
    return true;
}

/// What writers put in a number's place where they have none: "-", "--", "?".
bool IsNoNumber(std::string_view value) {
    return Trim(value, "-?").empty();
}

/// Whether what follows the first number of a time is a range or a list, "120.5-130.2" or "120.5,130.2", of
/// which the first counts.
bool GoesOnWithNumbers(std::string_view rest) {
    if (!rest.starts_with('-') && !rest.starts_with(','))
        return false;
    rest.remove_prefix(1);
    return TakeNumber<double>(rest).has_value();
}

enum class TimeUnit { Seconds, Minutes };

/// The unit that follows a time: "sec", "s", "min", "MIN", "minutes" ...; nothing for a text that names none.
std::optional<TimeUnit> TimeUnitOf(std::string_view unit) {
    const std::string plain = PlainKey(unit);
    constexpr std::string_view seconds[] = {"s", "sec", "secs", "second", "seconds"};
    constexpr std::string_view minutes[] = {"min", "mins", "minute", "minutes"};
    if (std::ranges::find(seconds, plain) != std::end(seconds))
        return TimeUnit::Seconds;
    if (std::ranges::find(minutes, plain) != std::end(minutes))
        return TimeUnit::Minutes;
    return std::nullopt;
}

/// The items of a comment: key=value, key="some words" or "some key=some words".
std::vector<KeyAndValue> CommentItems(std::string_view comment) {
    std::vector<KeyAndValue> items;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= comment.size(); ++i) {
        if (i < comment.size() && (comment[i] != ' ' || quoted)) {
            quoted ^= comment[i] == '"';
            continue;
        }
        if (const auto item = SplitKey(comment.substr(start, i - start), '='))
            items.push_back({Trim(item->key, "\""), Trim(item->value, "\"")});
        start = i + 1;
    }
    return items;
}

/// An item of the comment: key=value, or key="some words".
std::string OtherKey(std::string_view key, const std::string& text) {
    const std::string_view quote = text.find(' ') == std::string::npos ? "" : "\"";
    return fmt::format("{0}={1}{2}{1}", ReplaceAll(ToStoredNote(key), " ", "_"), quote, ReplaceAll(text, "\"", "'"));
}

/// The first symbol of a formula that names no element, such as "Zz" of "C2H6Zz"; empty when each one does.
std::string_view UnknownSymbol(std::string_view formula) {
    for (std::size_t i = 0; i < formula.size(); ++i) {
        if (!IsUpper(formula[i]))
            continue;
        const std::size_t length = i + 1 < formula.size() && IsLower(formula[i + 1]) ? 2 : 1;
        const std::string_view symbol = formula.substr(i, length);
        if (symbol != "D" && symbol != "T" && !chem::FindElement(symbol))
            return symbol;
    }
    return {};
}

/// What other programs write for a formula they do not know, beyond the placeholders of any key.
bool IsUnknownFormula(std::string_view formula) {
    return formula.empty() || Trim(formula, "-?").empty();
}

/// A formula written in one letter case, which the parser reads as a chemist would mean it ("c6h5cl", "C6H5CL"), in the
/// form the spectrum editor stores, so that it is shown, compared and written out as a formula; another as written.
std::string ReadAsMeant(std::string formula) {
    const bool caseFixed = std::ranges::none_of(formula, IsUpper) || !UnknownSymbol(formula).empty();
    const auto parsed = caseFixed ? chem::Formula::Parse(formula) : std::nullopt;
    return parsed ? parsed->HillTextWithCharge() : formula;
}

/// Why a formula cannot be read, in UTF-8; empty when it can. A library would keep a formula that gives no mass, that
/// formula searches never match and that the spectrum editor refuses.
std::string FormulaProblem(const std::string& formula) {
    if (chem::Formula::Parse(formula))
        return {};
    const std::string shown = Excerpt(formula);
    if (const std::string_view symbol = UnknownSymbol(formula); !symbol.empty())
        return fmt::format("the formula {} holds {}, which is no element", shown, symbol);
    return fmt::format("the formula {} cannot be read", shown);
}

/// Whether two formulas that can be read name the same atoms, in whatever order.
bool SameFormula(const std::string& first, const std::string& second) {
    const auto one = chem::Formula::Parse(first);
    const auto other = chem::Formula::Parse(second);
    return first == second || (one && other && one->HillTextWithCharge() == other->HillTextWithCharge());
}

/// "BSYNRYMUTXBXSQ-UHFFFAOYSA-N": blocks of 14 and 10 capitals and a capital.
bool IsInchiKeyShaped(std::string_view text) {
    constexpr std::size_t firstBlock = 14;
    constexpr std::size_t secondBlock = 10;
    const auto capitals = [&](std::size_t start, std::size_t length) {
        return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(start),
                           text.begin() + static_cast<std::ptrdiff_t>(start + length), IsUpper);
    };
    return text.size() == firstBlock + secondBlock + 3 && text[firstBlock] == '-' &&
           text[firstBlock + secondBlock + 1] == '-' && capitals(0, firstBlock) &&
           capitals(firstBlock + 1, secondBlock) && IsUpper(text.back());
}

/// The formula layer of an InChI of one component, "InChI=1S/C9H8O4/c1-6(10)...". Empty for any other text, and
/// for an ion whose protons a later layer adds or takes ("/p-1"), since the formula layer is then the neutral one's.
std::string InchiFormula(std::string_view inchi) {
    if (StartsWithIgnoringCase(inchi, "InChI="))
        inchi.remove_prefix(std::string_view("InChI=").size());
    const auto layers = Split(inchi, '/');
    const bool protonated = std::ranges::any_of(layers, [](std::string_view layer) { return layer.starts_with('p'); });
    if (layers.size() < 2 || !layers[0].starts_with('1') || layers[1].find('.') != std::string_view::npos || protonated)
        return {};
    const std::string formula(layers[1]);
    return FormulaProblem(formula).empty() ? formula : std::string();
}

}  // namespace

EntryBuilder::Field::Field(std::string_view key, std::string_view value)
    : meaning(MeaningOf(key)),
      key(key),
      text(Trim(IsName(meaning, value) ? ToStoredText(value) : ToStoredNote(value))) {
    if (IsPlaceholder(text) && !IsFreeText(meaning))
        text.clear();
    if (!text.empty() && std::holds_alternative<std::monostate>(meaning))
        asOtherKey = OtherKey(key, text);
}

bool EntryBuilder::Add(const Field& field) {
    problem.reset();
    if (field.text.empty() || std::visit([&](auto known) { return Take(known, field.text); }, field.meaning))
        return true;
    const std::string asOtherKey = field.asOtherKey.empty() ? OtherKey(field.key, field.text) : field.asOtherKey;
    if (const auto found = std::exchange(problem, std::nullopt)) {
        std::string reason = fmt::format("\"{}\" {}", Excerpt(asOtherKey), found->what);
        if (found->refuses)
            throw Error("{}", reason);
        // The same key and value given again, as by an MGF file's heading and its entry, is told of once.
        UnreadValue unread{found->field, std::move(reason)};
        if (std::ranges::find(spectrum.unreadValues, unread) == spectrum.unreadValues.end())
            spectrum.unreadValues.push_back(std::move(unread));
    }
    AppendWords(otherKeys, asOtherKey);
    return false;
}

bool EntryBuilder::Unreadable(std::string field, std::string what, bool refuses) {
    problem = Problem{std::move(field), std::move(what), refuses};
    return false;
}

bool EntryBuilder::NotANumber(std::string field, std::string_view value) {
    // Beyond the range of a double, "1e400" is a number all the same.
    const bool isNumber = ParseNumber<long double>(WithDecimalPoint(value)).has_value();
    return Unreadable(std::move(field), isNumber ? "is out of range" : "is not a number");
}

std::optional<double> EntryBuilder::Mass(std::string_view field, std::string_view value) {
    const auto mass = ParseNumber<double>(WithDecimalPoint(value));
    if (!mass) {
        NotANumber(std::string(field), value);
        return std::nullopt;
    }
    if (*mass < 0 || *mass > maxPeakMz) {
        Unreadable(std::string(field), fmt::format("is not between 0 and {}", maxPeakMz));
        return std::nullopt;
    }
    return mass;
}

template <typename Number>
std::optional<Number> EntryBuilder::Count(std::string_view field, std::string_view value) {
    const auto number = ParseNumber<Number>(value);
    if (!number || std::cmp_less(*number, 0)) {
        NotANumber(std::string(field), value);
        return std::nullopt;
    }
    return number;
}

template <typename Number>
bool EntryBuilder::TakeOnce(Number& target, std::optional<Number> number, std::string_view field) {
    if (!number)
        return false;
    if (target != 0 && target != *number)
        return Unreadable(fmt::format("second {}", field), fmt::format("differs from the first, {}", target));
    target = *number;
    return true;
}

bool EntryBuilder::HasUnread(std::string_view field) const {
    return std::ranges::find(spectrum.unreadValues, field, &UnreadValue::field) != spectrum.unreadValues.end();
}

bool EntryBuilder::Take(Key key, const std::string& value) {
    switch (key) {
        case Key::Name:
            if (spectrum.name.empty())
                spectrum.name = value;
            else
                spectrum.synonyms.push_back(value);
            return true;
        case Key::Synonym:
            if (const auto field = ParseTaggedLine(value))
                return Take(field->number, std::string(Trim(field->value)));
            // Metabolome collections pass their keys off as synonyms: "Synon: RI: 988", "Synon: Formula: C3H8O2".
            if (const auto own = SplitKey(value, ':'); own && IsPassedOffKey(MeaningOf(own->key)))
                Add(own->key, own->value);
            else
                spectrum.synonyms.push_back(value);
            return true;
        case Key::NumberedExperimental:
            if (const auto field = ParseExperimentalLine(value); field && IsDigit(value.front()))
                return Take(field->number, std::string(Trim(field->value)));
            return false;
        case Key::Comment: AppendWords(spectrum.comment, value); return true;
        case Key::Contributor: AppendWords(spectrum.contributor, value); return true;
        case Key::Formula: return TakeFormula(value);
        case Key::CompoundHash: spectrum.compoundHash = value; return true;
        case Key::RetentionIndex: return Take(Tag::RetentionIndexes, value);
        case Key::Cas: return TakeCas(value);
        case Key::AccurateMz: statedAccurate = EqualsIgnoringCase(value, yes); return statedAccurate;
        default: return TakeNumeric(key, value);
    }
}

bool EntryBuilder::TakeNumeric(Key key, const std::string& value) {
    switch (key) {
        case Key::MolecularWeight:
            return IsNoNumber(value) || TakeOnce(statedWeight, Mass("molecular weight", value), "molecular weight");
        case Key::ExactMass:
            return IsNoNumber(value) || TakeOnce(spectrum.exactMass, Mass("exact mass", value), "exact mass");
        case Key::RegistryNumber:
            return TakeOnce(spectrum.registryNumber, Count<std::uint32_t>("registry number", value), "registry number");
        case Key::CompoundId: return TakeOnce(spectrum.compoundId, Count<int>("compound ID", value), "compound ID");
        case Key::Id: return TakeUnsigned(spectrum.idNumber, value) || Take(Experimental::InventoryNumber, value);
        case Key::MsLevel: return Take(Tag::SpectrumType, IsDigit(value.front()) ? "MS" + value : value);
        case Key::RetentionSeconds: return TakeRetentionSeconds(value);
        case Key::PredictedRetentionIndex:
            for (const RetentionIndex& index : ParseRetentionIndexes(value))
                spectrum.predictedRi = {index.value, index.deviation, index.measurements};
            return spectrum.predictedRi.value != 0 || NotANumber("predicted retention index", value);
        case Key::PeakCount:
            if (!TakeUnsigned(announcedPeaks, value))
                throw Error("\"{}\" is not a number of peaks", Excerpt(value));
            return true;
        default: return false;
    }
}

/// A time in seconds, "125.3", or with the unit that it is given in, "2.1 min". A range or list of times, as of
/// spectra that were merged, gives its first.
bool EntryBuilder::TakeRetentionSeconds(const std::string& value) {
    std::string_view rest = value;
    const auto seconds = TakeNumber<double>(rest);
    if (!seconds)
        return IsNoNumber(value) || NotANumber("retention time", value);
    rest = Trim(rest);
    const auto unit = rest.empty() ? std::nullopt : TimeUnitOf(rest);
    if (unit == TimeUnit::Minutes)
        return Take(Experimental::RetentionTime, value);
    if (!unit && !rest.empty() && !GoesOnWithNumbers(rest))
        return Unreadable("retention time", "is not a number of seconds");
    const double minutes = *seconds / secondsPerMinute;
    return Take(Experimental::RetentionTime, fmt::to_string(RoundToDecimals(minutes, minuteDecimals)));
}

/// A formula that cannot be read costs the entry its formula alone: its text goes with the other keys that were not
/// taken, so that the comment and an export still show what the file said.
bool EntryBuilder::TakeFormula(const std::string& value) {
    std::string formula = ReplaceAll(value, " ", "");
    if (IsUnknownFormula(formula))
        return true;
    if (std::string why = FormulaProblem(formula); !why.empty()) {
        if (!HasUnread("formula"))
            spectrum.unreadValues.push_back({"formula", std::move(why)});
        return false;
    }
    std::string meant = ReadAsMeant(std::move(formula));
    if (!spectrum.formula.empty() && !SameFormula(spectrum.formula, meant))
        return Unreadable("second formula", fmt::format("differs from the first, {}", spectrum.formula));
    if (spectrum.formula.empty())
        spectrum.formula = std::move(meant);
    return true;
}

bool EntryBuilder::TakeCas(std::string_view value) {
    // The line may go on with further keys: "CAS#: 71-43-2; ZARN#: 114388".
    const auto parts = Words(value, ";");
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const auto further = SplitKey(parts[i], ':');
        Add(further ? further->key : "Related CAS#", further ? further->value : parts[i]);
    }
    const std::string_view number = parts.empty() ? "" : Trim(parts.front());
    if (spectrum.casNumber == 0)
        spectrum.casNumber = chem::Str2Cas(number);
    else if (chem::Str2Cas(number) != spectrum.casNumber)
        spectrum.tags.Add(Tag::RelatedCas, number);
    return spectrum.casNumber != 0 || IsPlaceholder(number) || Trim(number, "0-").empty();
}

bool EntryBuilder::Take(Tag tag, const std::string& value) {
    std::string text = value;
    switch (tag) {
        case Tag::RetentionIndexes: {
            const auto indexes = ParseRetentionIndexes(value);
            // A second index on the same column would take the place of the first.
            for (const RetentionIndex& index : indexes) {
                if (const auto first = spectrum.RetentionIndexOn(index.column); first && first->value != index.value)
                    return Unreadable("second retention index",
                                      fmt::format("differs from the first, {}", first->value));
            }
            for (const RetentionIndex& index : indexes)
                spectrum.SetRetentionIndex(index);
            if (!indexes.empty() || ParseNumber<double>(value) == 0 || IsNoNumber(value))
                return true;
            if (ParseNumber<double>(value))
                return Unreadable("retention index", fmt::format("is not between 1 and {}", largestRetentionIndex));
            return NotANumber("retention index", value);
        }
        case Tag::PrecursorMz:
            // "(m/z, intensity)" is no list of precursors.
            text = value.starts_with('(') ? value.substr(1, value.find_first_of(",)") - 1) : WithDecimalPoint(value);
            if (PrecursorMzOf(text) == 0 || !IsListOfPrecursors(text)) {
                // 0 stands for none. Any other value makes the entry a spectrum of its ion: read without it, the
                // entry would come in as another kind of spectrum without a word.
                const auto number = ParseNumber<double>(text);
                if (number == 0)
                    return true;
                return Unreadable("precursor m/z",
                                  number ? fmt::format("gives no precursor m/z between 1 and {}", maxPeakMz)
                                         : "gives no precursor m/z",
                                  true);
            }
            break;
        case Tag::Charge:
            // "2+", "-1", "2+ and 3+": a charge is a number, with or without its sign; a sign alone gives the polarity.
            // Some writers name the polarity there.
            if (std::ranges::none_of(value, IsDigit) && !Trim(value, "+-").empty()) {
                if (NamesPolarity(value) && Words(value).size() == 1)
                    return Take(Tag::IonMode, value);
                return IsNoNumber(value) || NotANumber("charge", value);
            }
            break;
        case Tag::SpectrumType:
            // Some programs use this key for the shape of the peaks.
            if (EqualsIgnoringCase(value, "centroid") || EqualsIgnoringCase(value, "profile"))
                return Take(Experimental::DataType, value);
            // Others give the level alone, which the tandem tree and the precursor filter would not know for one.
            if (std::ranges::all_of(value, IsDigit))
                text = "MS" + value;
            break;
        case Tag::IonMode:
            if (NamesPolarity(value))
                text = std::string(1, ToUpper(value.front()));
            break;
        case Tag::Ionization:
            // "Ionization mode" means either.
            if (NamesPolarity(value) && Words(value).size() == 1)
                return Take(Tag::IonMode, value);
            break;
        case Tag::Smiles: text = Trim(value, "\" "); break;
        case Tag::InchiKey:
            if (const auto prefixed = SplitKey(value, '='))
                text = prefixed->value;
            break;
        default: break;
    }
    if (spectrum.tags.Get(tag) != text)
        spectrum.tags.Add(tag, text);
    return true;
}

bool EntryBuilder::Take(Experimental field, const std::string& value) {
    if (field == Experimental::RetentionTime) {
        std::string_view unit = value;
        const auto time = TakeNumber<double>(unit);
        // A negative time stands for none.
        if (time && *time < 0)
            return true;
        if (!time)
            return IsNoNumber(value) || NotANumber("retention time", value);
        // The field holds the number of minutes, which a unit after it would hide from every reader of the field.
        const auto named = time ? TimeUnitOf(unit) : std::nullopt;
        if (named == TimeUnit::Seconds)
            return TakeNumeric(Key::RetentionSeconds, value);
        if (named == TimeUnit::Minutes) {
            spectrum.experimental.Add(field, std::string(Trim(value.substr(0, value.size() - unit.size()))));
            return true;
        }
    }
    spectrum.experimental.Add(field, value);
    return true;
}

/// Some collections give the structure, the precursor or the retention index only in the comment.
void EntryBuilder::TakeFromComment() {
    TakeFromInchi();
    if (spectrum.comment.find('=') == std::string::npos)
        return;
    constexpr std::array wanted{Tag::Smiles,      Tag::InchiKey,      Tag::InstrumentType,  Tag::Instrument,
                                Tag::PrecursorMz, Tag::PrecursorType, Tag::CollisionEnergy, Tag::IonMode};
    for (const auto& [key, value] : CommentItems(spectrum.comment)) {
        KeyMeaning meaning = key == "Parent" ? Tag::PrecursorMz : MeaningOf(key);
        if (meaning == KeyMeaning(Tag::Ionization) && NamesPolarity(value))
            meaning = Tag::IonMode;
        const Tag* tag = std::get_if<Tag>(&meaning);
        if (tag && std::ranges::count(wanted, *tag) > 0 && !spectrum.tags.Has(*tag) && !IsPlaceholder(value))
            Take(*tag, std::string(Trim(value)));
        else if (meaning == KeyMeaning(Key::Cas) && spectrum.casNumber == 0)
            spectrum.casNumber = chem::Str2Cas(value);
        else if (meaning == KeyMeaning(Key::RetentionIndex) && spectrum.retentionIndexes.empty())
            Take(Tag::RetentionIndexes, std::string(value));
        else if (meaning == KeyMeaning(Key::MsLevel) && !spectrum.tags.Has(Tag::SpectrumType) && !value.empty())
            TakeNumeric(Key::MsLevel, std::string(Trim(value)));
        else if (meaning == KeyMeaning(Experimental::RetentionTime) &&
                 !spectrum.experimental.Has(Experimental::RetentionTime) && !IsPlaceholder(value) && !value.empty())
            Take(Experimental::RetentionTime, std::string(Trim(value)));
    }
}

/// Spectral-library exports may give the InChIKey only as the InChI's "auxiliary" item, and the formula only within
/// the InChI, as keys of their own or in the comment.
void EntryBuilder::TakeFromInchi() {
    for (const std::string* items : {&otherKeys, &spectrum.comment}) {
        for (const auto& [key, value] : CommentItems(*items)) {
            const std::string plain = PlainKey(key);
            if (plain == "inchiaux" && !spectrum.tags.Has(Tag::InchiKey) && IsInchiKeyShaped(value))
                Take(Tag::InchiKey, std::string(value));
            else if (plain == "inchi" && spectrum.formula.empty() && !HasUnread("formula"))
                spectrum.formula = InchiFormula(value);
        }
    }
}

/// A weight with a fraction is an average or exact mass, which may round to another number than the nominal one.
void EntryBuilder::SettleNominalMass() {
    spectrum.nominalMass = static_cast<int>(std::lround(statedWeight));
    if (statedWeight == spectrum.nominalMass)
        return;
    if (const auto formula = chem::Formula::Parse(spectrum.formula); formula && !formula->Empty())
        spectrum.nominalMass = formula->NominalMass();
}

Spectrum EntryBuilder::Finish(std::vector<AccuratePeak> peaks) {
    CheckPeakCount(peaks.size(), announcedPeaks);
    // A formula read after one that could not be is the entry's formula.
    if (!spectrum.formula.empty())
        std::erase_if(spectrum.unreadValues, [](const UnreadValue& value) { return value.field == "formula"; });
    spectrum.accuratePeaks = std::move(peaks);
    if (statedAccurate)
        ApplyImportOptions(spectrum, {.withoutPrecursor = WithoutPrecursor::Accurate});
    TakeFromComment();
    AppendWords(spectrum.comment, otherKeys);
    SettleNominalMass();
    return std::move(spectrum);
}

std::vector<std::pair<std::string, std::string>> DescribingKeys(const Spectrum& spectrum) {
    std::vector<std::pair<std::string, std::string>> keys;
    const auto add = [&](KeyMeaning meaning, std::string_view value) {
        if (!value.empty())
            keys.emplace_back(SpellingOf(meaning), OnOneLine(value));
    };
    const auto addNumber = [&](KeyMeaning meaning, auto number) {
        add(meaning, number != 0 ? fmt::to_string(number) : "");
    };
    const auto addFields = [&](const auto& fields, Key forUnnamed) {
        for (const auto& field : fields) {
            if (SpellingOf(field.number).empty())
                add(forUnnamed, ToLine(field));
            else
                add(field.number, field.value);
        }
    };

    for (const std::string& synonym : spectrum.synonyms)
        add(Key::Synonym, synonym);
    addFields(spectrum.tags, Key::Synonym);
    if (!spectrum.tags.Has(Tag::PrecursorMz))
        addNumber(Tag::PrecursorMz, spectrum.precursorMz);
    if (spectrum.polarity == Polarity::Negative && !StatedPolarity(spectrum))
        add(Tag::IonMode, "N");
    add(Key::Formula, spectrum.formula);
    addNumber(Key::MolecularWeight, spectrum.nominalMass);
    addNumber(Key::ExactMass, spectrum.exactMass);
    add(Key::Cas, spectrum.casNumber != 0 ? chem::Cas2Str(spectrum.casNumber) : "");
    addNumber(Key::RegistryNumber, spectrum.registryNumber);
    addNumber(Key::Id, spectrum.idNumber);
    addNumber(Key::CompoundId, spectrum.compoundId);
    add(Key::CompoundHash, spectrum.compoundHash);
    add(Key::RetentionIndex, RetentionIndexText(spectrum.retentionIndexes));
    if (const auto& [value, interval50, interval95] = spectrum.predictedRi; value != 0)
        add(Key::PredictedRetentionIndex, fmt::format("{}/{}/{}", value, interval50, interval95));
    addFields(spectrum.experimental, Key::NumberedExperimental);
    add(Key::AccurateMz, spectrum.IsAccurate() ? yes : "");
    add(Key::Contributor, spectrum.contributor);
    add(Key::Comment, spectrum.comment);
    return keys;
}

}  // namespace zarnms::formats
