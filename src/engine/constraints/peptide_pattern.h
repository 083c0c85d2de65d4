#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarnms::formats {
struct Spectrum;
}

namespace zarnms::engine {

/// The residues of a peptide spectrum in capital letters, without modifications: from its sequence field, or else from
/// a name such as "AM(O)EK/2". Empty for any other spectrum.
std::string PeptideResidues(const formats::Spectrum& spectrum);

/// The protons that no arginine, lysine or histidine holds; negative when there are more of those than charges.
int MobileProtons(std::string_view residues, int charge);

/// Motifs that a peptide must contain, one on each line (docs/constraints.md).
class PeptidePattern {
public:
    PeptidePattern() = default;
    /// Throws `Error` for a line that is no motif.
    explicit PeptidePattern(std::string_view text);

    bool Empty() const { return motifs.empty(); }
    bool Matches(std::string_view residues) const;

private:
    struct Motif {
        /// For each position, a bit for each letter that may stand there.
        std::vector<std::uint32_t> positions;
        bool atNTerminus = false;
        bool atCTerminus = false;

        bool OccursIn(std::string_view residues) const;
    };

    static Motif ParseMotif(std::string_view line);

    std::vector<Motif> motifs;
};

}  // namespace zarnms::engine
