/*
 * Splits a spectrum's name into sequence, charge and modifications, where tags for the first and
 * last go before the name.
 */
#include "pelvorn/peptide.h"

#include "base/numbers.h"

namespace zarnms::pelvorn {

Peptide::Peptide(const formats::Spectrum& spectrum) {
    using formats::Tag;
    const std::string_view name = spectrum.name;
    const std::size_t slash = name.find('/');
    std::string_view rest = slash == std::string_view::npos ? "" : name.substr(slash + 1);
    sequence =
        spectrum.tags.Has(Tag::PeptideSequence) ? spectrum.tags.Get(Tag::PeptideSequence) : name.substr(0, slash);
    // TakeNumber takes the charge off the front: "AAK/2_1" gives 2 and leaves "_1" for the
    // modifications. A spectrum without a name gets 0.
    charge = TakeNumber<int>(rest).value_or(name.empty() ? 0 : spectrum.Charge());
    modifications = spectrum.tags.Get(Tag::PeptideMods);
    if (modifications.empty() && rest.starts_with('_'))
        modifications = rest.substr(1);
}

}  // namespace zarnms::pelvorn
