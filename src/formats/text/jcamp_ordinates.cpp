#include "formats/text/jcamp_ordinates.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"
#include "formats/text/outside_text.h"

namespace zarnms::formats {
namespace {

/// Bound what a few bytes of duplicate counts can unfold to: no table has more points than this, nor more than a
/// thousand for each of its bytes, which even a profile of long runs of zeros stays far below.
constexpr std::size_t mostOrdinates = 2'000'000;
constexpr std::size_t mostOrdinatesPerByte = 1'000;
/// Of those, each one other than zero becomes a peak, and in a measured profile a run of one value other than zero is
/// short; so no more than sixteen of them for each byte either.
constexpr std::size_t mostNonZeroPerByte = 16;
constexpr double checkTolerance = 0.5;

enum class Form { Value, Difference, Duplicate };

struct Token {
    Form form;
    double number;
};

/// Characters that stand for a number's form, sign and first digit at once. A character's place is the digit.
struct LeadCharacters {
    std::string_view characters;
    Form form;
    int sign;
};

constexpr LeadCharacters leadCharacters[] = {
    {"@ABCDEFGHI", Form::Value, 1},       {"@abcdefghi", Form::Value, -1},    {"%JKLMNOPQR", Form::Difference, 1},
    {"%jklmnopqr", Form::Difference, -1}, {" STUVWXYZs", Form::Duplicate, 1},
};

std::size_t EndOfDigits(std::string_view text, std::size_t start) {
    return std::min(text.find_first_not_of("0123456789.", start), text.size());
}

constexpr std::string_view separators = " \t,;";

/// An "E" is an exponent before a sign and a digit; otherwise it is the lead character of the next value. Writers that
/// print reals as Java does give an ordinate such as "1.2345678E7" without the sign, which a separator or the end of
/// the line follows: there, after a number with a point, "E" and digits are an exponent too.
std::size_t EndOfPlainNumber(std::string_view text, bool ordinate) {
    const std::size_t end = EndOfDigits(text, 1);
    if (end + 1 >= text.size() || ToUpper(text[end]) != 'E')
        return end;
    if (end + 2 < text.size() && (text[end + 1] == '+' || text[end + 1] == '-') && IsDigit(text[end + 2]))
        return EndOfDigits(text, end + 2);
    const std::size_t bareEnd = std::min(text.find_first_not_of("0123456789", end + 1), text.size());
    const bool bare = ordinate && text.substr(0, end).find('.') != std::string_view::npos && bareEnd > end + 1 &&
                      (bareEnd == text.size() || separators.find(text[bareEnd]) != std::string_view::npos);
    return bare ? bareEnd : end;
}

/// An ordinate is any value of a line but its first, the abscissa.
std::optional<Token> TakeToken(std::string_view& line, bool ordinate = true) {
    line = Trim(line, separators);
    if (line.empty())
        return std::nullopt;
    const std::string_view start = line;
    for (const auto& [characters, form, sign] : leadCharacters) {
        const std::size_t digit = characters.find(line.front());
        if (digit == std::string_view::npos)
            continue;
        const std::size_t end = EndOfDigits(line, 1);
        if (const auto number = ParseNumber<double>(std::to_string(digit).append(line.substr(1, end - 1)))) {
            line.remove_prefix(end);
            return Token{form, sign * *number};
        }
    }
    line.remove_prefix(EndOfPlainNumber(line, ordinate));
    const std::string_view word = start.substr(0, start.size() - line.size());
    // A question mark stands for a point that was not measured.
    if (const auto number = word == "?" ? 0.0 : ParseNumber<double>(word))
        return Token{Form::Value, *number};
    throw Error("\"{}\" is not a table of intensities", Excerpt(start));
}

class Decoder {
public:
    Decoder(std::size_t limit, std::size_t nonZeroLimit) : limit(limit), nonZeroLimit(nonZeroLimit) {}

    void AddLine(std::string_view line) {
        const auto x = TakeToken(line, false);
        if (!x)
            return;
        // After a line that ends with a difference, the next begins by repeating the value reached.
        bool checks = step.has_value();
        if (result.values.empty())
            result.firstX = x->number;
        result.lastLineX = x->number;
        result.lastLineStart = result.values.size() - (checks ? 1 : 0);
        while (const auto token = TakeToken(line)) {
            if (std::exchange(checks, false) && token->form == Form::Value)
                Check(token->number);
            else
                Add(*token);
        }
    }

    JcampOrdinates result;

private:
    void Check(double value) {
        if (std::abs(value - result.values.back()) > checkTolerance)
            throw Error("the check value {} of the table should be {}", value, result.values.back());
        step.reset();
    }

    void Add(const Token& token) {
        if (token.form != Form::Value && result.values.empty())
            throw Error("the table starts with a difference or a duplicate");
        const double count = token.form == Form::Duplicate ? token.number - 1 : 1;
        if (count + static_cast<double>(result.values.size()) > static_cast<double>(limit))
            throw Error("the table has more than {} points", limit);
        if (token.form == Form::Value) {
            step.reset();
            Append(token.number, 1);
            return;
        }
        if (token.form == Form::Difference)
            step = token.number;
        const auto times = static_cast<std::size_t>(std::max(0.0, std::ceil(count)));
        if (!step) {
            Append(result.values.back(), times);
            return;
        }
        for (std::size_t i = 0; i < times; ++i)
            Append(result.values.back() + *step, 1);
    }

    void Append(double value, std::size_t times) {
        if (value != 0 && (nonZero += times) > nonZeroLimit)
            throw Error("the table has more than {} points other than zero", nonZeroLimit);
        result.values.resize(result.values.size() + times, value);
    }

    std::size_t limit;
    std::size_t nonZeroLimit;
    std::size_t nonZero = 0;
    /// Set while the last value came from a difference.
    std::optional<double> step;
};

}  // namespace

JcampOrdinates DecodeOrdinates(const std::vector<std::string_view>& lines) {
    std::size_t bytes = 0;
    for (const std::string_view line : lines)
        bytes += line.size() + 1;
    Decoder decoder(std::min(mostOrdinates, mostOrdinatesPerByte * bytes), mostNonZeroPerByte * bytes);
    for (const std::string_view line : lines)
        decoder.AddLine(line);
    return std::move(decoder.result);
}

}  // namespace zarnms::formats
