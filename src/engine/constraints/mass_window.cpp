/*
 * Reads a mass text of "x=value" parts and turns it into a window of neutral masses or a query for
 * a precursor's m/z. MassText splits and checks the parts, and the two parsing functions combine
 * them with charge, electrons, gains and losses. Around then checks the result and builds the
 * window. Packing rounds the two ends of a window outwards, so that the coarser packed form does
 * not cut off masses at its edges.
 */
#include "engine/constraints/mass_window.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/error.h"
#include "base/numbers.h"
#include "chem/elements.h"
#include "chem/formula.h"
#include "chem/isotope_pattern.h"
#include "engine/api/packed_mz.h"

namespace zarnms::engine {
namespace {

constexpr double perMillion = 1e-6;
constexpr double milliMassUnit = 1e-3;
// Applies to a formula that comes with neither an absolute nor a relative uncertainty.
constexpr double formulaPpm = 10;
/// Libraries round their masses, commonly to five decimals.
constexpr double leastUncertainty = 1e-5;
constexpr double highestMass = formats::maxPeakMz;

/// The "x=value" parts of a mass text.
class MassText {
public:
    explicit MassText(std::string_view text) {
        for (text = Trim(text); !text.empty();) {
            // A value ends before the key of the next part, the character in front of the next
            // equals sign. In "m=100.5 c=2" that sign is at 9, so the part ends at 8 and its value
            // is trimmed to "100.5". The search starts at 2 to pass over the part's own sign.
            const std::size_t nextSign = text.find('=', 2);
            const std::size_t end = nextSign == std::string_view::npos ? text.size() : nextSign - 1;
            // The length is tested first, which makes the look at text[1] valid. A repeated key
            // fails too, as emplace does not insert it.
            if (end < 2 || text[1] != '=' || knownKeys.find(text[0]) == std::string_view::npos ||
                !parts.emplace(text[0], Trim(text.substr(2, end - 2))).second)
                throw Error("cannot read the mass text at \"{}\"", text);
            text.remove_prefix(end);
        }
        // Equal means that both are there or neither is.
        if (Has('m') == Has('f'))
            throw Error("a mass text needs either a number or a formula");
    }

    bool Has(char key) const { return parts.contains(key); }
    std::string_view Text(char key) const { return Has(key) ? parts.at(key) : std::string_view(); }

    // A missing part gives the default, but one that is there and cannot be read throws.
    template <typename T>
    T Number(char key, T missing = 0) const {
        const auto number = Has(key) ? ParseNumber<T>(Text(key)) : missing;
        if (!number)
            throw Error("\"{}\" is not a number", Text(key));
        return *number;
    }

    /// A formula may have a factor in front, as in "2H". Empty when the part is missing.
    chem::Formula Formula(char key) const {
        // TakeNumber takes the factor off the front, so "2H" leaves "H" to be parsed and added
        // twice.
        std::string_view text = Text(key);
        const int times = TakeNumber<std::uint8_t>(text).value_or(1);
        const auto unit = chem::Formula::Parse(text);
        if (!unit)
            throw Error("invalid chemical formula: {}", Text(key));
        chem::Formula formula;
        formula.Add(*unit, times);
        return formula;
    }

    double Value() const { return Has('f') ? Formula('f').ExactMass() : Number<double>('m'); }
    double NetGain() const { return Formula('g').ExactMass() - Formula('l').ExactMass(); }

    /// Of the value as it is given.
    double Uncertainty() const {
        // The two kinds add up: a=5 gives 0.005, and r=10 at a value of 500 gives another 0.005,
        // together 0.01.
        double uncertainty = Number<double>('a') * milliMassUnit + Number<double>('r') * perMillion * Value();
        if (uncertainty < 0)
            throw Error("an uncertainty cannot be negative");
        // A number without a stated uncertainty is as exact as its digits: "100.5" gives 0.05 and
        // "100" gives 0.5.
        if (!Has('a') && !Has('r'))
            uncertainty = Has('f') ? formulaPpm * perMillion * Value() : HalfOfLastDigit(Text('m'));
        return std::max(uncertainty, leastUncertainty);
    }

    /// The charge, or else that of a singly charged ion of the polarity; 0 when neither is given.
    int Charge() const {
        const std::string_view polarity = Text('p');
        if (Has('p') && polarity != "+" && polarity != "-" && polarity != "0")
            throw Error("\"{}\" is not a polarity", polarity);
        // An explicit charge takes precedence; the polarity only supplies the default.
        return Number<std::int16_t>('c', polarity == "+" ? 1 : polarity == "-" ? -1 : 0);
    }

private:
    static constexpr std::string_view knownKeys = "mfarglcepi";

    static double HalfOfLastDigit(std::string_view number) {
        const std::size_t point = number.find('.');
        const std::string_view fraction = point == std::string_view::npos ? "" : number.substr(point + 1);
        return 0.5 *
               std::pow(10.0, -static_cast<double>(std::ranges::find_if_not(fraction, IsDigit) - fraction.begin()));
    }

    // Views into the text given to the constructor, which must outlive this object.
    std::map<char, std::string_view> parts;
};

MassWindow Around(double mass, double uncertainty) {
    // Written as a negation so that a mass that is not a number is refused as well.
    if (!(mass > 0 && mass + uncertainty <= highestMass))
        throw Error("the mass {:g} is out of range", mass);
    return {mass - uncertainty, mass + uncertainty};
}

/// How far the ion's isotope peak M + `steps` lies above its monoisotopic peak.
double IsotopeShift(const MassText& text, int steps) {
    // The isotopes are those of the ion as measured, so gains and losses change the formula before
    // its pattern is made.
    chem::Formula ion = text.Formula('f');
    ion.Add(text.Formula('g'));
    ion.Add(text.Formula('l'), -1);
    const auto pattern = chem::IsotopePattern(ion);
    const auto peak = std::ranges::find(pattern, ion.NominalMass() + steps, &chem::IsotopePeak::nominalMass);
    // If the pattern lacks the peak, each step counts as one carbon-13.
    return peak == pattern.end() ? steps * chem::carbon13Shift : peak->mass - ion.ExactMass();
}

// Below 1 the packed form counts hundredths, up to 74.
constexpr double hundredths = 100;
constexpr double lastHundredth = 74;

std::uint32_t PackDownwards(double mass) {
    if (mass < 1)
        return static_cast<std::uint32_t>(std::clamp(std::floor(mass * hundredths), 1.0, lastHundredth));
    const std::uint32_t word = EncodePackedMz(mass);
    // Encoding may round up, and one word less undoes that.
    return DecodePackedMz(word) > mass ? word - 1 : word;
}

// The mirror image for the high end: 0.253 becomes 26, and 0.8, which lies beyond the last
// hundredth, goes up to 1.
std::uint32_t PackUpwards(double mass) {
    if (mass * hundredths <= lastHundredth)
        return static_cast<std::uint32_t>(std::max(std::ceil(mass * hundredths), 1.0));
    const std::uint32_t word = EncodePackedMz(std::clamp(mass, 1.0, highestMass));
    return DecodePackedMz(word) < mass ? word + 1 : word;
}

}  // namespace

MassWindow NeutralMassWindow(std::string_view text) {
    const MassText parts(text);
    // A formula already describes something neutral, so its charge is left out and the scale stays
    // 1.
    const int charge = parts.Has('f') ? 0 : parts.Charge();
    const int scale = std::max(std::abs(charge), 1);
    // A positive ion lacks electrons, so their mass is added back; e=0 turns this off. For
    // "m=101.00728 c=1 g=H" the result is 101.00728 + 0.00055 - 1.00783 = 100.
    const double electrons = parts.Number<int>('e', 1) != 0 ? charge * chem::electronMass : 0;
    return Around(parts.Value() * scale + electrons - parts.NetGain(), parts.Uncertainty() * scale);
}

PrecursorQuery ParsePrecursorQuery(std::string_view text) {
    const MassText parts(text);
    const int charge = parts.Charge();
    const int scale = std::max(std::abs(charge), 1);
    // A number is the ion's own mass, or without a charge its m/z. A formula is that of neutral atoms.
    double mass = parts.Value() + parts.NetGain() - (parts.Has('f') ? charge * chem::electronMass : 0);
    // Added before the division by the charge, so at charge 2 the peaks lie half as far apart in
    // m/z.
    if (parts.Has('i'))
        mass += IsotopeShift(parts, parts.Number<std::uint8_t>('i'));

    // A formula of mass 200 with c=2 and g=2H gives (200 + 2.01565 - 0.00110) / 2 = 101.00728. The
    // uncertainty is divided likewise.
    PrecursorQuery query{Around(mass / scale, parts.Uncertainty() / scale), std::nullopt};
    // With p=0 the polarity stays open even though the charge still counts for the m/z.
    if (charge != 0 && parts.Text('p') != "0")
        query.polarity = charge > 0 ? formats::Polarity::Positive : formats::Polarity::Negative;
    return query;
}

PackedWindow Pack(const MassWindow& window) {
    return {PackDownwards(window.low), PackUpwards(window.high)};
}

MassWindow Unpack(const PackedWindow& window) {
    return {DecodePackedMz(window.low), DecodePackedMz(window.high)};
}

}  // namespace zarnms::engine
