/*
 * Turns the free-text instrument, precursor and spectrum type fields into small codes that filters
 * can test. `ClassifyPrecursor` splits an ion into signed terms, collects a bit for each and puts
 * the MS stage into the top four of 16 bits. `PrecursorTypeMatches` compares that value with a
 * filter laid out the same way, so the constants here must stay in step with `precursor_filter`.
 */
#include "engine/constraints/tandem_types.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

#include "base/text.h"

namespace zarnms::engine {
namespace {

// What a precursor ion is made of.
constexpr std::uint32_t monomer = 0x1;
constexpr std::uint32_t proton = 0x2;
constexpr std::uint32_t alkali = 0x4;
constexpr std::uint32_t ammonium = 0x8;
constexpr std::uint32_t waterLoss = 0x10;
constexpr std::uint32_t otherCommonLoss = 0x20;
constexpr std::uint32_t isotopic = 0x40;
constexpr std::uint32_t unusual = 0x80;
// These two lie outside the bits of `precursor_filter::adducts`; `PrecursorTypeMatches` widens
// that choice to `anyAdduct` to include them.
constexpr std::uint32_t chloride = 0x100;
constexpr std::uint32_t formate = 0x200;
constexpr std::uint32_t anyAdduct = alkali | ammonium | chloride | formate;
constexpr std::uint32_t anyLoss = waterLoss | otherCommonLoss;
constexpr std::uint32_t composition = monomer | proton | anyAdduct | anyLoss | unusual;
constexpr int stageShift = 12;

struct IonTerm {
    std::string_view text;
    std::uint32_t bits;
};

// Terms are in upper case and without counts, the form in which `TermBits` looks them up.
constexpr auto knownTerms = std::to_array<IonTerm>({
    {"+H", proton},
    {"-H", proton},
    {"+NA", alkali},
    {"+K", alkali},
    {"+NH4", ammonium},
    {"+CL", chloride},
    {"+HCO2", formate},
    {"+CHO2", formate},
    {"+HCOO", formate},
    {"+COOH", formate},
    {"-H2O", waterLoss},
    {"-NH3", otherCommonLoss},
    {"-CO2", otherCommonLoss},
    {"+I", isotopic},
});

/// The letters and digits of a text and the characters of `kept`, in upper case.
std::string Condensed(std::string_view text, std::string_view kept = {}) {
    std::string condensed;
    for (const char c : text) {
        if (IsLetter(c) || IsDigit(c) || kept.find(c) != std::string_view::npos)
            condensed += ToUpper(c);
    }
    return condensed;
}

/// The bits of one signed term of an ion, such as "-2H2O". How often it occurs does not matter.
std::uint32_t TermBits(std::string term) {
    // Removes the count after the sign: "-2H2O" becomes "-H2O". The term must begin with its sign;
    // "+" or "+2" shrinks to the sign alone.
    term.erase(1, term.find_first_not_of("0123456789", 1) - 1);
    if (term.size() == 1)
        return 0;  // the sign of the charge
    const auto known = std::ranges::find(knownTerms, term, &IonTerm::text);
    return known == knownTerms.end() ? unusual : known->bits;
}

std::uint32_t Stage(std::string_view spectrumType) {
    const std::string type = Condensed(spectrumType);
    // Anything but "MS2" to "MS9", an empty text included, counts as stage 2.
    const bool numbered = type.size() == 3 && type.starts_with("MS") && type[2] >= '2' && type[2] <= '9';
    return numbered ? static_cast<std::uint32_t>(type[2] - '0') : 2;
}

}  // namespace

InstrumentType ClassifyInstrument(std::string_view instrumentType) {
    const std::string text = Condensed(instrumentType);
    const auto names = [&](std::initializer_list<std::string_view> words) {
        return std::ranges::any_of(words, [&](std::string_view word) { return text.find(word) != std::string::npos; });
    };
    // The order matters: "QQTOF" also contains "QQ" and would pass for a triple quadrupole if that
    // were tested first.
    if (names({"HCD", "QFT", "EXACTIVE"}))
        return InstrumentType::Hcd;
    if (names({"QTOF", "QQTOF"}))
        return InstrumentType::QTof;
    if (names({"QQ", "TRIPLEQUAD"}))
        return InstrumentType::TripleQuad;
    // "IT" counts only at the end, since the two letters may occur inside other words.
    const bool trap = names({"IONTRAP"}) || text.ends_with("IT");
    if (names({"ITFT"}) || (trap && names({"FT"})))
        return InstrumentType::IonTrapFt;
    return trap ? InstrumentType::IonTrap : InstrumentType::Other;
}

std::uint16_t ClassifyPrecursor(std::string_view precursorType, std::string_view spectrumType) {
    std::string ion = Condensed(precursorType.substr(0, precursorType.find(']')), "+-");
    // The 0 has no stage, so it passes no filter.
    if (ion.empty())
        return 0;

    // Formic acid less a proton is another way to write the formate adduct.
    for (const std::string_view alias : {"+FA-H", "+HCOOH-H", "-H+HCOOH"}) {
        if (ion.ends_with(alias))
            ion.replace(ion.size() - alias.size(), alias.size(), "+HCO2");
    }
    std::size_t start = ion.find_first_of("+-");
    // "[M+H-H2O]+" arrives as "M+H-H2O" and gives 0x1, 0x2 and 0x10, with stage 2 in all 0x2013.
    // "2M" is not "M", so a dimer is unusual.
    std::uint32_t bits = ion.substr(0, start) == "M" ? monomer : unusual;
    while (start != std::string::npos) {
        const std::size_t end = ion.find_first_of("+-", start + 1);
        bits |= TermBits(ion.substr(start, end - start));
        start = end;
    }
    // An ion such as "[M]+" has no carrier that a filter could choose, so it goes with the others.
    if (!(bits & (proton | anyAdduct)))
        bits |= unusual;
    return static_cast<std::uint16_t>(bits | Stage(spectrumType) << stageShift);
}

bool PrecursorTypeMatches(std::uint32_t precursorBits, std::uint32_t filterBits) {
    namespace filter = precursor_filter;
    // The filter's stage bits are an upper limit: 0x2000 admits MS2 alone, 0xF000 every stage from
    // MS2 on.
    const std::uint32_t stage = precursorBits & filter::everyStage;
    if (stage < filter::ms2Only || stage > (filterBits & filter::everyStage))
        return false;
    if (precursorBits & filterBits & isotopic)
        return false;

    const std::uint32_t ion = precursorBits & composition;
    const std::uint32_t chosen = filterBits & composition;
    if (chosen == (filter::protonated | filter::adducts | filter::losses | filter::others))
        return true;
    // Losses chosen alone ask for any ion with a common loss, whatever carries it.
    if (chosen == filter::losses)
        return (ion & anyLoss) != 0;

    // Losses are not a class of their own: they widen each of the classes chosen.
    const std::uint32_t carriers =
        (chosen & filter::protonated ? proton : 0) | (chosen & filter::adducts ? anyAdduct : 0);
    const std::uint32_t losses = chosen & filter::losses ? anyLoss : 0;
    // Nothing beyond the chosen classes may be present. [M+H-H2O]+ (0x13) fails a filter of 0x2
    // and passes 0x32, while [M+Na-H] needs both protonated and adducts.
    const bool ordinary = (ion & monomer) && (ion & carriers) && !(ion & ~(monomer | carriers | losses));
    // An unusual ion with a common loss, such as [2M+H-H2O]+, needs losses chosen as well as
    // others.
    const bool other = (chosen & filter::others) && (ion & unusual) && !(ion & anyLoss & ~losses);
    return ordinary || other;
}

}  // namespace zarnms::engine
