/*
 * Reduces a peptide spectrum to its bare residue letters and searches these for motifs. A parsed
 * motif holds one 32-bit set for each position, with bit 0 for A up to bit 25 for Z, so comparing
 * a residue is a single bit test. `Matches` wants each motif somewhere in the residues, and a
 * pattern without motifs accepts whatever it is given.
 */
#include "engine/constraints/peptide_pattern.h"

#include <algorithm>

#include "base/error.h"
#include "base/text.h"
#include "formats/spectrum_record.h"

namespace zarnms::engine {
namespace {

constexpr std::uint32_t anyResidue = ~0U;

// Case is ignored: 'c' and 'C' both give 0x4. The 0 for other characters is what `ParseMotif`
// recognises as an error.
std::uint32_t ResidueBit(char letter) {
    return IsLetter(letter) ? 1U << (ToUpper(letter) - 'A') : 0;
}

/// Empty when the text is more than capital letters and bracketed modifications.
std::string WithoutModifications(std::string_view sequence) {
    std::string residues;
    // Counting the depth lets brackets nest. "AM(O)EK" gives "AMEK", while a digit or small letter
    // outside brackets rejects the whole sequence.
    int depth = 0;
    for (const char c : sequence) {
        if (c == '(' || c == '[')
            ++depth;
        else if (c == ')' || c == ']')
            --depth;
        else if (depth == 0 && IsUpper(c))
            residues += c;
        else if (depth == 0)
            return {};
    }
    return residues;
}

/// Takes a letter, "?", "[ET]" or "[^ET]" off the text and returns the residues that it allows; 0 for anything else.
std::uint32_t TakePosition(std::string_view& text) {
    // The text must not be empty here, which the loop in `ParseMotif` sees to.
    const char first = text.front();
    text.remove_prefix(1);
    if (first != '[')
        return first == '?' ? anyResidue : ResidueBit(first);

    const std::size_t end = text.find(']');
    const bool negated = text.starts_with('^');
    const std::string_view letters = text.substr(0, end).substr(negated ? 1 : 0);
    if (end == std::string_view::npos || letters.empty() || !std::ranges::all_of(letters, IsLetter))
        return 0;
    text.remove_prefix(end + 1);
    std::uint32_t bits = 0;
    for (const char letter : letters)
        bits |= ResidueBit(letter);
    // The complement also sets bits 26 to 31, which no letter uses, so it is not 0 even when the
    // whole alphabet is excluded.
    return negated ? ~bits : bits;
}

}  // namespace

std::string PeptideResidues(const formats::Spectrum& spectrum) {
    std::string_view sequence = Trim(spectrum.tags.Get(formats::Tag::PeptideSequence));
    if (sequence.empty()) {
        const std::size_t slash = spectrum.name.find('/');
        if (!spectrum.HasPrecursor() || slash == std::string::npos || !IsDigit(spectrum.name[slash + 1]))
            return {};
        sequence = std::string_view(spectrum.name).substr(0, slash);
    }
    // "K.AMEK.L" also names the residues on either side of the peptide.
    if (sequence.size() > 4 && sequence[1] == '.' && sequence[sequence.size() - 2] == '.')
        sequence = sequence.substr(2, sequence.size() - 4);
    return WithoutModifications(sequence);
}

int MobileProtons(std::string_view residues, int charge) {
    const auto basic = std::ranges::count_if(residues, [](char c) { return c == 'R' || c == 'K' || c == 'H'; });
    return charge - static_cast<int>(basic);
}

PeptidePattern::PeptidePattern(std::string_view text) {
    for (const std::string_view line : Words(text))
        motifs.push_back(ParseMotif(line));
}

PeptidePattern::Motif PeptidePattern::ParseMotif(std::string_view line) {
    Motif motif{{}, line.starts_with('.'), line.ends_with('.')};
    // The closing dot goes first, so a lone "." leaves nothing and is rejected below instead of
    // being removed twice.
    std::string_view rest = line.substr(0, line.size() - (motif.atCTerminus ? 1 : 0));
    rest.remove_prefix(rest.starts_with('.') ? 1 : 0);
    while (!rest.empty())
        motif.positions.push_back(TakePosition(rest));
    if (motif.positions.empty() || std::ranges::count(motif.positions, 0U) > 0)
        throw Error("\"{}\" is not a peptide motif", line);
    return motif;
}

bool PeptidePattern::Motif::OccursIn(std::string_view residues) const {
    if (residues.size() < positions.size())
        return false;
    const auto allows = [](std::uint32_t allowed, char residue) { return (allowed & ResidueBit(residue)) != 0; };
    // For "EK." on "AMEK" the slack is 2 and only start 2 is tried; for ".AM" only start 0. With
    // both dots the loop runs only when the slack is 0, that is, for equal lengths. The size check
    // above keeps this subtraction from wrapping.
    const std::size_t slack = residues.size() - positions.size();
    for (std::size_t start = atCTerminus ? slack : 0; start <= (atNTerminus ? 0 : slack); ++start) {
        if (std::ranges::equal(positions, residues.substr(start, positions.size()), allows))
            return true;
    }
    return false;
}

bool PeptidePattern::Matches(std::string_view residues) const {
    return std::ranges::all_of(motifs, [&](const Motif& motif) { return motif.OccursIn(residues); });
}

}  // namespace zarnms::engine
