/*
 * Builds one compound group from a hit by reading its spectrum from the library, working out the
 * derived values and gathering the locators of the other spectra. `CHitGroup::Read` drives this:
 * it gives up on a hit that cannot be read or is of the wrong type, fills in the facts of the hit
 * and then branches. A tandem hit gets its measuring conditions and ends there, while another hit
 * gains a member for each readable equivalent compound. The hit's own compound comes first, with
 * its own spectrum in front, and the later methods rely on that order.
 */
#include "search/model/hit_group.h"

#include <bit>

#include "common/engine_client/search_engine.h"
#include "common/engine_client/spectrum_access.h"
#include "common/text/number_text.h"
#include "common/text/peptide_names.h"

namespace zarnms {
namespace {

// The lowest nine bits. Flags of 0x203 are cut to 0x003 and count as 2.
constexpr unsigned countedFlags = 0x1FF;
constexpr int highestEnergy = 999;

/// The normalised energy where the text gives one, as in "NCE=35% 12eV".
int EnergyOf(const QString& text) {
    constexpr QStringView normalised = u"NCE=";
    const qsizetype key = text.indexOf(normalised);
    // "NCE=35% 12eV" is read from "35% 12eV" on and gives 35. Without the key the text is read
    // from its start.
    const int energy = LeadingInt(key < 0 ? text : text.mid(key + normalised.size()));
    return energy > 0 && energy <= highestEnergy ? energy : 0;
}

TandemFacts TandemFactsOf(const ScoredSpectrum& read) {
    const PrecursorFields texts = GetPrecursorFields(read.spectrum->taggedFields);
    return {.instrumentType = read.instrumentType,
            .precursorBits = static_cast<std::uint16_t>(read.precursorBits),
            .positive = read.spectrum->polarity == CSpectrumData::positivePolarity,
            .energy = EnergyOf(texts.collisionEnergy),
            .texts = texts};
}

/// `related` are the other spectra of the compound, which follow the spectrum itself.
HitGroupMember MemberOf(const OtherDatabases& otherDatabases, const CSpectrum& spectrum, const SpectrumLocator& locator,
                        std::vector<SpectrumLocator> related) {
    // The spectrum itself must stand in front, since `DetachMergedMembers` keeps only the first.
    related.insert(related.begin(), locator);
    return {.name = spectrum->name,
            .formula = spectrum->formula,
            .structureLocator = spectrum->structureLocator,
            .molecularWeight = spectrum->nominalMass,
            .structureNumber = spectrum->StructureNumber(),
            .registryNumber = spectrum->registryNumber,
            .otherDatabases = otherDatabases.LookupOtherDatabases(spectrum->registryNumber).value_or(QString()),
            .spectra = std::move(related)};
}

}  // namespace

std::optional<CHitGroup> CHitGroup::Read(const CSearchEngine& engine, HitRecord hit, const DerivedValues& derived,
                                         UnreadRecords* unread) {
    const auto read = ReadSpectrumScored(engine, hit.locator, derived.retentionIndex, unread);
    if (!read || (hit.requiredType != 0 && hit.requiredType != read->spectrum->typeCode)) {
        return std::nullopt;
    }
    const CSpectrum& spectrum = read->spectrum;
    // Without this request the value that the search delivered stays in place.
    if (derived.retentionIndex) {
        hit.scores.extraValues[DerivedValues::retentionIndexPosition] = static_cast<float>(read->riScore);
    }
    // A query weight of 300 and a hit of nominal mass 282 give 18; a heavier hit gives a negative
    // difference.
    if (derived.queryWeight) {
        hit.scores.extraValues[DerivedValues::deltaMassPosition] =
            static_cast<float>(*derived.queryWeight) - static_cast<float>(spectrum->nominalMass);
    }

    // `hit` is moved from here, so the code below takes the locator from `group.hit`.
    CHitGroup group{.hit = std::move(hit),
                    .isMsMs = spectrum.PrecursorMz() != 0,
                    .mass = spectrum.PrecursorOrMolecularWeight(),
                    .predictedRi = spectrum->GetPredictedRi().value,
                    .flagCount = std::popcount(spectrum->flags & countedFlags),
                    .synonymCount = read->synonymCount,
                    .modifications = ExtractPeptideModNames(spectrum->name).value_or(QString())};
    group.members.push_back(MemberOf(engine.OtherDatabaseList(), spectrum, group.hit.locator, read->related));
    if (group.isMsMs) {
        group.tandem = TandemFactsOf(*read);
        return group;
    }
    // An equivalent that cannot be read is passed over, and the group stands without it.
    for (const SpectrumLocator& locator : GetInchiEquivalents(engine, spectrum->StructureNumber())) {
        if (const auto equivalent = ReadSpectrumAlternate(engine, locator, unread)) {
            group.members.push_back(MemberOf(engine.OtherDatabaseList(), *equivalent, locator,
                                             GetRelatedSpectra(engine.Libraries(), locator)));
        }
    }
    return group;
}

int CHitGroup::SpectrumCount() const {
    // Each merged group adds one, as it gives one row: a tandem group with one spectrum and two
    // merged groups counts 3.
    std::size_t count = merged.size();
    for (const HitGroupMember& member : members) {
        count += member.spectra.size();
    }
    return static_cast<int>(count);
}

std::uint32_t HitGroupMember::CasNumber() const {
    // A number beyond the signed range is stored as negative, and the cast brings it back:
    // -1294967296 becomes 3000000000.
    const auto number = static_cast<std::uint32_t>(structureNumber);
    return IsCasNumber(number) ? number : 0;
}

QString CHitGroup::GetCompoundKey() const {
    const QString& name = Head().name;
    const qsizetype end = isMsMs ? name.indexOf(compoundNameEnd) : -1;
    // The two blanks stay in the key, and the precursor type replaces what followed them. A tandem
    // name without them is the whole key, with no precursor type added.
    return end < 0 ? name : name.left(end + compoundNameEnd.size()) + tandem.texts.precursorType;
}

void CHitGroup::DetachMergedMembers() {
    if (isMsMs) {
        // The old merges must go before a new grouping, or `MergeEnergySeries` would add the same
        // groups a second time.
        merged.clear();
        members.front().spectra.resize(1);
    }
}

}  // namespace zarnms
