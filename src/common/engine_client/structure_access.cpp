/*
 * Finds structures in the engine's stores and turns them into molecules, and sends molecules back
 * to the engine for their formula. Most readers first settle on a locator through
 * `LocateStructure`: the known one if it names a structure, otherwise the one found in the main
 * library by number. `ReadStructure` then fetches the block that becomes a `CMolecule`.
 * `ReloadMolecule` puts the result into a spectrum, and tries the SMILES field first for a held
 * spectrum whose locator names nothing.
 */
#include "common/engine_client/structure_access.h"

#include "base/error.h"
#include "base/fixed_text.h"
#include "chem/molecule_text.h"
#include "common/engine_client/engine_request.h"
#include "common/engine_client/estimates.h"
#include "common/libraries/library_list.h"
#include "common/spectrum/tagged_fields.h"
#include "common/text/names.h"
#include "engine/api/structure_block.h"
#include "engine/api/structure_conversion.h"
#include "platform/strings.h"

namespace zarnms {

namespace {

/// Room for the engine's answers with their closing NUL: the name of a derivative's precursor, a structure's title,
/// and a formula followed by the labels that are no elements.
constexpr std::size_t precursorNameRoom = 256;
constexpr std::size_t titleRoom = 81;
constexpr std::size_t formulaRoom = 128;

// Record number 0 means no structure, whatever the store. A locator of a kind not listed here does
// not count either, so callers go on to search by number.
bool NamesStructure(const SpectrumLocator& structure) {
    const std::uint8_t store = structure.kind;
    return structure.recordNumber != 0 && (store == storeCode::mainLibrary || store == storeCode::scratch ||
                                           store == storeCode::userLibrary || store == storeCode::temporary);
}

std::optional<SpectrumLocator> FindStructureNumber(const CLibraryList& libraries, std::int32_t number) {
    const int main = libraries.FindMainLibrary();
    // Number 0 stands for none, and a negative index means that there is no main library to
    // search.
    if (number == 0 || main < 0)
        return std::nullopt;
    Request request;
    request.Select(main, selectionKind::main);
    // A CAS number is widened as unsigned, so one held in 32 bits as -294967296 goes to the engine
    // as 4000000000. Other numbers keep their sign.
    request.SetNumber(IsCasNumber(number) ? std::int64_t{static_cast<std::uint32_t>(number)} : number);
    if (!request.Succeeds(EngineOp::FindStructureNumber))
        return std::nullopt;
    return SpectrumLocator::FromEngine(request.structureLocator);
}

std::optional<SpectrumLocator> LocateStructure(const CLibraryList& libraries, std::int32_t number,
                                               const SpectrumLocator& known) {
    // This comes first, so even a known locator is not used when the engine has no structures
    // available.
    if (!Request().Succeeds(EngineOp::StructuresAvailable))
        return std::nullopt;
    // A known locator is returned without a look at whether its record still exists; that shows
    // when it is read.
    return NamesStructure(known) ? known : FindStructureNumber(libraries, number);
}

/// Empty unless the spectrum has a SMILES that can be drawn.
CMolecule MoleculeOfSmilesField(const CSpectrum& spectrum) {
    const QString smiles = GetTaggedField(spectrum->taggedFields, TaggedField::Smiles);
    EngineStructureBlock block{};
    // A SMILES that cannot be parsed throws, and one that does not fit the block makes the write
    // return false. Both end as an empty molecule, so a bad field does not stop the spectrum from
    // loading.
    try {
        if (smiles.isEmpty() || !engine::WriteStructureBlock(chem::MoleculeFromSmiles(ToCp1252(smiles)), block))
            return {};
    } catch (const Error&) {
        return {};
    }
    return CMolecule(CMoleculeData::FromEngineBlock(block));
}

// Record 1 serves as the probe: a store whose first structure cannot be read counts as having
// none.
bool HoldsStructures(std::uint8_t store, int source) {
    return ReadStructure({1, store, static_cast<std::int8_t>(source)}).has_value();
}

}  // namespace

QString DescribeSmilesTooLarge(const CSpectrum& spectrum) {
    constexpr int most = EngineStructureBlock::maxBonds;
    const QString smiles = GetTaggedField(spectrum->taggedFields, TaggedField::Smiles);
    // Each bond takes a character of the text at least: an atom, or the digit that closes a ring.
    if (smiles.size() <= most)
        return {};
    const std::optional<std::size_t> bonds = chem::CountSmilesBonds(ToCp1252(smiles));
    // A text whose bonds cannot be counted gives no warning, nor does one with exactly the
    // greatest number that fits.
    if (!bonds || *bonds <= most)
        return {};
    return Sprintf(
        "Warning: \"%s\" is shown without its structure: its SMILES gives %d bonds, and a drawing holds "
        "at most %d.",
        DecodeGreekLetters(spectrum->name), static_cast<int>(*bonds), most);
}

std::optional<CMolecule> ReadStructure(const SpectrumLocator& structure) {
    EngineStructureBlock block{};
    Request request;
    request.structure = &block;
    request.structureLocator = structure.ToEngine();
    if (!request.Succeeds(EngineOp::ReadStructure))
        return std::nullopt;
    return CMolecule(CMoleculeData::FromEngineBlock(block));
}

CMolecule LoadMolecule(const CLibraryList& libraries, std::int32_t structureNumber, SpectrumLocator& structure) {
    const auto located = LocateStructure(libraries, structureNumber, structure);
    // An engine that finds the record but cannot read it gives the same result as no record at
    // all.
    const auto molecule = located ? ReadStructure(*located) : std::nullopt;
    if (!molecule)
        return {};
    // The caller's locator changes only once the structure has been read, so after a failure it
    // still holds what it did before.
    structure = *located;
    return *molecule;
}

bool ReloadMolecule(const CLibraryList& libraries, CSpectrum& spectrum) {
    SpectrumLocator structure = spectrum->structureLocator;
    // Drawn only now, because doing so for every spectrum would slow an import many times over. It comes before the
    // main library's structure for the same number, which the user may have replaced before exporting the spectrum.
    const bool mayHaveSmiles = spectrum->locator.IsHeld() && !NamesStructure(structure);
    CMolecule molecule = mayHaveSmiles ? MoleculeOfSmilesField(spectrum) : CMolecule();
    // The lookup by locator or number runs for a spectrum that may not use its SMILES as well as
    // for one whose SMILES gave nothing. A molecule drawn from SMILES leaves the locator as it
    // was.
    if (molecule->IsEmpty())
        molecule = LoadMolecule(libraries, spectrum->StructureNumber(), structure);
    // `MakeUnique` is called only when something differs, so reloading an unchanged spectrum
    // leaves its data alone. When no structure is found, an empty molecule replaces the old one.
    if (molecule != spectrum->molecule || structure != spectrum->structureLocator) {
        CSpectrumData& data = spectrum.MakeUnique();
        data.molecule = molecule;
        data.structureLocator = structure;
    }
    return !molecule->IsEmpty();
}

HitMolecule LoadHitMolecule(const CLibraryList& libraries, std::int32_t structureNumber, SpectrumLocator structure) {
    const auto located = LocateStructure(libraries, structureNumber, structure);
    if (!located)
        return {};
    // The engine fills the first block with the compound itself and the second with the precursor,
    // so both must be there even for a compound that has none.
    EngineStructureBlock blocks[2]{};
    char name[precursorNameRoom]{};
    Request request;
    request.structure = blocks;
    request.structureLocator = located->ToEngine();
    request.textArea = name;
    request.outputSize = sizeof name;
    if (!request.Succeeds(EngineOp::ReadHitStructure))
        return {};
    return {.molecule = CMolecule(CMoleculeData::FromEngineBlock(blocks[0])),
            .precursor = request.mode != 0 ? CMolecule(CMoleculeData::FromEngineBlock(blocks[1])) : CMolecule(),
            .precursorName = FromCp1252(FieldText(name)),
            .derivativeFlags = static_cast<std::uint32_t>(request.shared.plain.hitStructureValue)};
}

bool HasStructureNumber(const CLibraryList& libraries, std::int32_t structureNumber) {
    return FindStructureNumber(libraries, structureNumber).has_value();
}

StructureSources ListStructureSources(const CLibraryList& libraries, const SpectrumLocator& spectrum,
                                      const SpectrumLocator& structure) {
    const auto isUserLibrary = [&](int index) {
        // `Contains` must come first, since the index may be one that the list does not have.
        return libraries.Contains(index) && libraries[index].kind == LibraryKind::User;
    };
    // Picks the source to preselect. A temporary structure gives the temporary store and a user
    // library structure gives its own library. For other kinds, a spectrum with record 12 in user
    // library 3 gives 3; failing that, the structure's library index stands.
    int own = structure.libraryIndex;
    if (structure.kind == storeCode::temporary)
        own = structureSource::temporary;
    else if (structure.kind != storeCode::userLibrary && spectrum.recordNumber > 0 &&
             isUserLibrary(spectrum.libraryIndex))
        own = spectrum.libraryIndex;

    std::vector<StructureSources::Source> sources;
    // Libraries without structures are left out, so a row is not a library index; the index is
    // kept as the source's id.
    for (int index = 0; index < libraries.Count(); ++index) {
        if (isUserLibrary(index) && HoldsStructures(storeCode::userLibrary, index))
            sources.push_back({libraries[index].name, index});
    }
    if (HoldsStructures(storeCode::temporary, structureSource::temporary))
        sources.push_back({"<temp lib>", structureSource::temporary});

    // Without a source of its own, this is the row of the entry that follows.
    const auto current = std::ranges::find(sources, own, &StructureSources::Source::id) - sources.begin();
    // This entry is added after the search. With sources 2 and 5 and an own source of 7, the
    // search ends at row 2, which is the row this entry then takes.
    sources.push_back({"<user file>", structureSource::userFile});
    return {std::move(sources), static_cast<int>(current)};
}

QString GetStructureText(const SpectrumLocator& structure) {
    char name[titleRoom]{};
    Request request;
    request.structureLocator = structure.ToEngine();
    request.output = name;
    request.recordSize = sizeof name;
    return request.Succeeds(EngineOp::StructureText) ? FromCp1252(FieldText(name)) : QString();
}

MoleculeFormula FormulaFromMolecule(const CMolecule& molecule) {
    EngineStructureBlock block{};
    char answer[formulaRoom]{};
    Request request;
    request.structure = &block;
    request.mode = requestMode::convertToFormula;
    request.output = answer;
    request.outputSize = sizeof answer;
    // The order matters: the block is filled by `ToEngineBlock` before the engine reads it through
    // the request's pointer, and an empty molecule does not get that far.
    if (molecule->IsEmpty() || !molecule->ToEngineBlock(block) || !request.Succeeds(EngineOp::ConvertStructure))
        return {};
    // Labels that are no elements follow a question mark.
    const QString formula = FromCp1252(FieldText(answer));
    // The mass is taken from the part before the question mark, while the returned formula keeps
    // the labels. "C6H5?R" gives 77, the mass of C6H5.
    return {formula, FormulaNominalMass(formula.section('?', 0, 0))};
}

}  // namespace zarnms
