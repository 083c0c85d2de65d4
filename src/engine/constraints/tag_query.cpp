/*
 * Flattens a spectrum's comment and fields into one normalised text, and tests conditions parsed
 * from the user's lines against it. Both sides build tag names with `LineStart`, so a condition
 * finds its tag by a plain search for the line's beginning. Values and condition texts are both
 * put in lower case, which makes the comparison blind to case. A condition that names no tag
 * searches the comment.
 */
#include "engine/constraints/tag_query.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/error.h"
#include "base/numbers.h"
#include "formats/spectrum_record.h"

// A tag text has a line "tag=value" for each tag, in lower case, and a line feed before each line.
namespace zarnms::engine {
namespace {

constexpr std::string_view commentTag = "comment";
constexpr double infinity = std::numeric_limits<double>::infinity();

/// Writers disagree about blanks and underscores in names, so both are left out.
std::string LineStart(std::string_view tag) {
    // "Collision_energy" becomes "\ncollisionenergy=". The line feed in front keeps a tag from
    // being found at the end of a longer name.
    std::string start = "\n";
    for (const std::string_view word : Words(tag, " \t_"))
        start += ToLower(word);
    // "Comments" is folded into "comment"; the recursion ends there because the shorter name no
    // longer equals the plural.
    return start == "\ncomments" ? LineStart(commentTag) : start + '=';
}

void AppendTag(std::string& text, std::string_view tag, std::string_view value) {
    if (tag.empty() || value.empty())
        return;
    text += LineStart(tag);
    // A line feed inside a value would start a false tag line, so all white space becomes a blank.
    for (const char c : Trim(value))
        text += IsSpace(c) ? ' ' : ToLower(c);
}

/// Takes the text up to the next blank that is not between quotes.
std::string_view TakeWord(std::string_view& text) {
    // A quote that is not closed makes the word run to the end of the text. A blank at the front
    // gives an empty word, but the trimming below removes it, so the caller's loop still advances.
    bool quoted = false;
    const auto end = std::ranges::find_if(text, [&](char c) {
        quoted ^= c == '"';
        return !quoted && IsSpace(c);
    });
    const std::string_view word(text.begin(), end);
    text = Trim(text.substr(word.size()));
    return word;
}

/// Comments hold their pairs as Tag=value, Tag="a value" or "Tag=a value".
void AppendCommentTags(std::string& text, std::string_view comment) {
    constexpr std::string_view punctuation = "\";,";
    while (!comment.empty()) {
        const std::string_view word = TakeWord(comment);
        // The word "Tag=a value", quoted as a whole, is split inside its quotes; trimming the
        // punctuation from both halves removes the one left on each. Words without a sign remain
        // findable in the comment line only.
        if (const std::size_t sign = word.find('='); sign != std::string_view::npos)
            AppendTag(text, Trim(word.substr(0, sign), punctuation), Trim(word.substr(sign + 1), punctuation));
    }
}

double RequiredNumber(std::string_view text) {
    const auto number = ParseNumber<double>(text);
    if (!number)
        throw Error("\"{}\" is not a number", text);
    return *number;
}

}  // namespace

std::string TagText(const formats::Spectrum& spectrum) {
    std::string text;
    AppendTag(text, commentTag, spectrum.comment);
    AppendCommentTags(text, spectrum.comment);
    for (const auto& field : spectrum.tags)
        AppendTag(text, formats::FieldName(field.number), field.value);
    for (const auto& field : spectrum.experimental)
        AppendTag(text, formats::FieldName(field.number), field.value);
    return text;
}

TagQuery::TagQuery(std::string_view text) {
    for (const std::string_view line : Lines(text)) {
        if (!Trim(line).empty())
            conditions.push_back(ParseCondition(Trim(line)));
    }
}

TagQuery::Condition TagQuery::ParseCondition(std::string_view line) {
    // Whichever of these characters comes first decides. A quote before any sign makes the line a
    // search of the comment, so "a=b" in quotes is looked for as it stands.
    const std::size_t sign = line.find_first_of("=<>\"");
    const bool tagged = sign != std::string_view::npos && line[sign] != '"';
    std::string_view value = tagged ? Trim(line.substr(sign + 1)) : line;
    Condition condition{LineStart(tagged ? line.substr(0, sign) : commentTag)};
    if (sign == 0 && tagged)
        throw Error("\"{}\" names no tag", line);

    if (tagged && line[sign] != '=') {
        const bool above = line[sign] == '>';
        // `Accepts` includes both bounds, so a strict limit moves to the neighbouring double: ">5"
        // starts just above 5, ">=5" at 5 itself.
        const double limit = value.starts_with('=')
                                 ? RequiredNumber(value.substr(1))
                                 : std::nextafter(RequiredNumber(value), above ? infinity : -infinity);
        condition.test = Condition::Test::NumberWithin;
        condition.low = above ? limit : -infinity;
        condition.high = above ? infinity : limit;
        return condition;
    }

    condition.negated = value.starts_with('^');
    value = Trim(value.substr(condition.negated ? 1 : 0));
    const bool quoted = value.starts_with('"');
    // A lone quote both starts and ends with a quote, hence the check of the size.
    if (value.empty() || (quoted && (value.size() < 2 || !value.ends_with('"'))))
        throw Error("\"{}\" has no complete value", line);
    condition.text = ToLower(quoted ? value.substr(1, value.size() - 2) : value);

    // "300:200" becomes 200 to 300, and a single "35" is both first and last, giving 35 to 35. An
    // unquoted value that is neither stays a search for part of the text.
    const auto bounds = Split(value, ':');
    const auto first = ParseNumber<double>(bounds.front());
    const auto last = ParseNumber<double>(bounds.back());
    if (tagged && quoted) {
        condition.test = Condition::Test::Equals;
    } else if (tagged && first && last && bounds.size() <= 2) {
        condition.test = Condition::Test::NumberWithin;
        condition.low = std::min(*first, *last);
        condition.high = std::max(*first, *last);
    }
    return condition;
}

bool TagQuery::Condition::Accepts(std::string_view value) const {
    if (test == Test::Equals)
        return value == text;
    if (test == Test::Contains)
        return value.find(text) != std::string_view::npos;
    // Units follow the number, and collision energies are often written "NCE=35%".
    auto number = TakeNumber<double>(value);
    // From "nce=35%" nothing can be read at the front, so the number is taken after the sign. A
    // value without a number fails the condition.
    if (const std::size_t sign = value.find('='); !number && sign != std::string_view::npos) {
        value.remove_prefix(sign + 1);
        number = TakeNumber<double>(value);
    }
    return number && *number >= low && *number <= high;
}

bool TagQuery::Condition::HoldsIn(std::string_view tagText) const {
    // A tag may have several lines, from comment pairs and fields alike, and one accepted value
    // settles the answer. The line feed after a value stays in the text because the next match
    // begins with it. When the tag is absent, a negated condition holds and a plain one fails.
    for (std::size_t start = 0; (start = tagText.find(lineStart)) != std::string_view::npos;) {
        tagText.remove_prefix(start + lineStart.size());
        if (Accepts(tagText.substr(0, tagText.find('\n'))))
            return !negated;
    }
    return negated;
}

bool TagQuery::Matches(std::string_view tagText) const {
    return std::ranges::all_of(conditions, [&](const Condition& condition) { return condition.HoldsIn(tagText); });
}

}  // namespace zarnms::engine
