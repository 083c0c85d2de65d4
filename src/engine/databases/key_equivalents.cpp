/*
 * Finds a compound in the library by its structure number and collects the numbers of its
 * equivalents. Candidates share the first block of its InChIKey, and the flags decide which of
 * them count; members of its derivative family can follow. The object is handed out only once the
 * indexes for these searches are known to exist.
 */
#include "engine/databases/key_equivalents.h"

#include <algorithm>

#include "chem/cas_number.h"
#include "engine/library/key_indexes.h"
#include "engine/library/library.h"
#include "engine/structures/derivative_index.h"

namespace zarnms::engine {

namespace {

std::uint32_t StructureNumber(const Summary& summary) {
    // The unsigned subtraction wraps, so registry number 5 becomes 4294967291; subtracting that
    // from 0 again gives 5 back.
    return chem::IsCasNumber(summary.casNumber) ? summary.casNumber : 0 - summary.registryNumber;
}

}  // namespace

std::optional<KeyEquivalents> KeyEquivalents::MSICHI_OpenDBEx(const std::filesystem::path& libraryFolder,
                                                              bool derivatives) {
    try {
        KeyEquivalents database;
        database.library = std::make_shared<const Library>(libraryFolder);
        database.derivatives = derivatives;
        // The derivative index is demanded only when derivatives are wanted.
        if (database.library->HasIndex(inchiKeyIndex) && (!derivatives || database.library->HasIndex(derivativeIndex)))
            return database;
    } catch (const Error&) {
        // The library's damage is reported where the libraries are opened.
    }
    return std::nullopt;
}

std::vector<std::uint32_t> KeyEquivalents::MSICHI_GetEq(std::uint32_t structureNumber, bool isotope,
                                                        bool stereo) const {
    if (structureNumber == 0)
        return {};
    const std::vector<int> own = chem::IsCasNumber(structureNumber)
                                     ? library->FindByCas(structureNumber)
                                     : library->FindByRegistryNumber(0 - structureNumber, 0 - structureNumber);
    const Summary* compound = own.empty() ? nullptr : library->FindSummary(own.front());
    if (!compound)
        return {};

    std::vector<std::uint32_t> equivalents;
    const auto add = [&](const Summary& other) {
        const std::uint32_t number = StructureNumber(other);
        // Several library entries can share one number, so repeats and the compound's own number
        // are dropped, as is 0. Past the limit further finds are ignored, and key matches, added
        // first, take precedence over derivatives.
        const bool isNew = number != 0 && number != structureNumber && std::ranges::count(equivalents, number) == 0;
        if (isNew && other.number != compound->number && equivalents.size() < maxEquivalents)
            equivalents.push_back(number);
    };
    const std::string_view constitution = compound->InchiKey().substr(0, inchiKeySkeletonLength);
    for (const int number : FindByInchiKey(*library, constitution)) {
        // A key's second block hashes isotopes and stereochemistry together; only the mass tells them apart.
        const Summary& other = *library->FindSummary(number);
        // An equal key needs no flag. Otherwise nominal masses of 180 and 183 call for `isotope`,
        // and 180 twice for `stereo`.
        if (other.InchiKey() == compound->InchiKey() || (other.nominalMass != compound->nominalMass ? isotope : stereo))
            add(other);
    }
    if (const auto molecule = derivatives ? library->MoleculeOf(compound->number) : nullptr) {
        for (const FamilyMember& member : FindDerivativeFamily(*library, *molecule)) {
            const Summary& other = *library->FindSummary(member.number);
            // Members with the same first block were already judged above; adding them here would
            // bring back those that the flags excluded. Every key starts with an empty text, so a
            // compound without a key needs the separate check.
            if (constitution.empty() || !other.InchiKey().starts_with(constitution))
                add(other);
        }
    }
    return equivalents;
}

}  // namespace zarnms::engine
