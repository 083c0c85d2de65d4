#include <algorithm>
#include <unordered_map>

#include "base/fixed_text.h"
#include "chem/molecule_text.h"
#include "engine/api/request_access.h"
#include "engine/api/request_block.h"
#include "engine/api/spectrum_buffer.h"
#include "engine/api/spectrum_conversion.h"
#include "engine/api/structure_stores.h"
#include "engine/library/key_indexes.h"
#include "formats/derived_fields.h"

namespace zarnms::engine {
namespace {

using formats::ColumnType;
using formats::Spectrum;

Spectrum ReadAt(const EngineState& state, const EngineHitEntry& locator) {
    if (auto spectrum = state.LibraryAt(locator.library).Read(locator.number))
        return std::move(*spectrum);
    throw ResultError(Result::NotFound);
}

/// The spectrum at the request's locator. A record that is damaged fails the read, and the request's text says which
/// one it is, which no result code could.
Spectrum ReadRequested(const EngineState& state, EngineRequest& request) {
    try {
        return ReadAt(state, request.locator);
    } catch (const ResultError&) {
        throw;
    } catch (const Error& error) {
        SetReason(request, error);
        throw;
    }
}

Library& Writable(Library& library) {
    if (!library.IsWritable())
        throw ResultError(Result::ReadOnly);
    return library;
}

void SetLocators(const EngineState& state, SpectrumRef spectrum, EngineSpectrumBuffer& buffer) {
    buffer.SetId(spectrum.number);
    buffer.locator = LocatorOf(spectrum);
    buffer.structureLocator = LibraryStructureLocator(state, spectrum.library,
                                                      state.LibraryAt(spectrum.library).StructureOf(spectrum.number));
}

/// For a reference spectrum, the others of its CAS number in its own library and in the replicates libraries.
std::vector<SpectrumRef> RelatedSpectra(const EngineState& state, SpectrumRef spectrum, std::uint32_t casNumber) {
    std::vector<SpectrumRef> related;
    if (!IsReferenceKind(state.LibraryAt(spectrum.library).Kind()))
        return related;
    for (int index = 0; index < std::ssize(state.libraries); ++index) {
        const Library* library = state.FindLibrary(index);
        if (library == nullptr || (index != spectrum.library && library->Kind() != LibraryKind::Replicates))
            continue;
        for (const int number : library->FindByCas(casNumber))
            related.push_back({index, number});
    }
    std::erase(related, spectrum);
    return related;
}

void Deliver(const EngineState& state, const EngineRequest& request, const Spectrum& spectrum) {
    EngineSpectrumBuffer& buffer = Required(request.secondSpectrum.Get());
    const SpectrumRef where{request.locator.library, request.locator.number};
    WriteSpectrumBuffer(spectrum, buffer);
    SetLocators(state, where, buffer);

    const int capacity = std::clamp(buffer.relatedCount.Get(), 0, EngineSpectrumBuffer::maxRelated);
    auto related = capacity > 0 ? RelatedSpectra(state, where, spectrum.casNumber) : std::vector<SpectrumRef>();
    related.resize(std::min(related.size(), static_cast<std::size_t>(capacity)));
    std::ranges::transform(related, buffer.related, LocatorOf);
    buffer.relatedCount = static_cast<std::int32_t>(related.size());
}

Result ReadSpectrum(EngineState& state, EngineRequest& request) {
    Deliver(state, request, ReadRequested(state, request));
    return Result::Ok;
}

/// What a hit list needs: the tagged fields, but only the count of the synonyms, and the codes of the MS/MS filter.
Result ReadSpectrumForMatch(EngineState& state, EngineRequest& request) {
    Spectrum spectrum = ReadRequested(state, request);
    const auto synonyms = std::exchange(spectrum.synonyms, {});
    Deliver(state, request, spectrum);

    EngineSpectrumBuffer& buffer = *request.secondSpectrum.Get();
    buffer.engineBytes[0] = static_cast<std::uint8_t>(std::min<int>(buffer.texts.count, UINT8_MAX));
    buffer.texts.count = static_cast<std::int32_t>(synonyms.size());
    buffer.matchValue = static_cast<std::int16_t>(ClassifyPrecursor(spectrum.PrecursorType(), spectrum.SpectrumType()));
    buffer.matchCode = static_cast<std::uint8_t>(ClassifyInstrument(spectrum.InstrumentType()));
    return Result::Ok;
}

/// Gives an index of unspecified column type that type, unless the spectrum has a measured one of it.
bool SpecifyColumn(Spectrum& spectrum, ColumnType column) {
    const auto index =
        std::ranges::find(spectrum.retentionIndexes, ColumnType::Unspecified, &formats::RetentionIndex::column);
    if (index == spectrum.retentionIndexes.end() || spectrum.RetentionIndexOn(column))
        return false;
    index->column = column;
    return true;
}

std::shared_ptr<const chem::Molecule> MoleculeAt(EngineState& state, const EngineHitEntry& structureLocator) {
    const auto source = FindStructureSource(state, structureLocator);
    return source ? std::make_shared<const chem::Molecule>(source->Read(structureLocator.number)) : nullptr;
}

/// A structure laid out from SMILES, and its MOL block as the library stores it.
struct LaidOut {
    /// Null for a text that gives no structure.
    std::shared_ptr<const chem::Molecule> molecule;
    std::string molBlock;
};

/// The structures last laid out from SMILES, by the exact text. A file has several spectra of each compound, one after
/// the other, and laying a structure out and writing its MOL block take longer than storing its spectrum; the layout
/// gives the same drawing for the same text each time, so a copy of such a file draws each compound once.
struct LaidOutStructures {
    /// Enough for the compounds of a whole batch to be drawn once; a library of distinct structures is not kept.
    static constexpr std::size_t mostKept = 1024;
    std::unordered_map<std::string, LaidOut> bySmiles;
};

LaidOut LayOutSmiles(EngineState& state, std::string_view smiles) {
    if (smiles.empty())
        return {};
    auto& known = state.Part<LaidOutStructures>().bySmiles;
    if (const auto found = known.find(std::string(smiles)); found != known.end())
        return found->second;
    LaidOut laidOut;
    try {
        laidOut.molecule = std::make_shared<const chem::Molecule>(chem::MoleculeFromSmiles(smiles));
    } catch (const Error&) {
        // The spectrum is worth keeping without it.
    }
    if (laidOut.molecule && !laidOut.molecule->Empty())
        laidOut.molBlock = chem::WriteMolText(*laidOut.molecule);
    if (known.size() == LaidOutStructures::mostKept)
        known.clear();
    known.emplace(smiles, laidOut);
    return laidOut;
}

/// The evaluation line that a buffer brings along; one of the operations leaves its count at 0.
std::string EvaluationIn(const EngineSpectrumBuffer& buffer) {
    EngineTextList list = buffer.secondTexts;
    list.count = 1;
    const auto lines = ReadTextList(list);
    return lines.empty() ? std::string() : std::string(lines.front());
}

/// Stores under `number`, or under a new one for 0. The latest evaluation is also the spectrum's status. `molBlock`,
/// if given, is that of the spectrum's molecule.
int Store(Library& library, int number, Spectrum spectrum, std::vector<std::string> evaluations,
          const std::string& newEvaluation = {}, std::string_view molBlock = {}) {
    if (!newEvaluation.empty()) {
        if (evaluations.empty() || evaluations.back() != newEvaluation)
            evaluations.push_back(newEvaluation);
        spectrum.tags.Set(formats::Tag::Status, newEvaluation);
    }
    library.InTransaction([&] {
        if (number == 0)
            number = library.Add(spectrum, molBlock);
        else
            library.Replace(number, spectrum, molBlock);
        library.SetEvaluations(number, evaluations);
    });
    return number;
}

Spectrum ReadWithMolecule(const EngineState& state, const EngineHitEntry& locator) {
    Spectrum spectrum = ReadAt(state, locator);
    spectrum.molecule = state.LibraryAt(locator.library).MoleculeOf(locator.number);
    return spectrum;
}

/// A replacement takes over the number and the history of the spectrum that its locator names. That is one
/// transaction, so whatever happens the library has either the old spectrum or the new.
Result AddSpectrum(EngineState& state, EngineRequest& request) {
    const auto [index, library] = SingleLibrary(state, request);
    EngineSpectrumBuffer& buffer = Required(request.spectrum.Get());
    const bool replacing = request.mode == requestMode::replacing;
    if (replacing && buffer.locator.library != index)
        return Result::NotFound;
    if (replacing && !library->Read(buffer.locator.number)) {
        SetReason(request,
                  Error("library {} no longer holds spectrum {}: another program deleted it since it was opened",
                        library->Name(), buffer.locator.number.Get()));
        return Result::NotFound;
    }

    Spectrum spectrum = ReadSpectrumBuffer(buffer);
    if (!replacing)
        SpecifyColumn(spectrum, UnspecifiedColumnOf(request.options.riBits));
    spectrum.molecule = MoleculeAt(state, buffer.structureLocator);
    std::string molBlock;
    // An edited spectrum that comes without a structure has had it taken away.
    if (!spectrum.molecule && !replacing) {
        LaidOut laidOut = LayOutSmiles(state, spectrum.Smiles());
        spectrum.molecule = std::move(laidOut.molecule);
        molBlock = std::move(laidOut.molBlock);
        // As the spectrum would have them had its file stated the formula, and as mklibrary gives them.
        if (spectrum.molecule && spectrum.formula.empty()) {
            spectrum.formula = chem::FormulaText(*spectrum.molecule);
            formats::DeriveMasses(spectrum);
        }
    }
    const int oldNumber = replacing ? buffer.locator.number.Get() : 0;
    int number = 0;
    try {
        Library& target = Writable(*library);
        // The history is read within the change, so that a verdict that another program records meanwhile stays.
        target.InTransaction([&] {
            auto history = replacing ? target.Evaluations(oldNumber) : std::vector<std::string>();
            number = Store(target, oldNumber, std::move(spectrum), std::move(history), EvaluationIn(buffer), molBlock);
        });
    } catch (const Error& error) {
        // A full disk and a damaged store want different remedies.
        SetReason(request, error);
        throw;
    }
    SetLocators(state, {index, number}, buffer);
    return Result::Ok;
}

Result DeleteSpectrum(EngineState& state, EngineRequest& request) {
    const auto [index, library] = SingleLibrary(state, request);
    const EngineHitEntry locator = Required(request.spectrum.Get()).locator;
    if (locator.library != index)
        return Result::BadRequest;
    try {
        Writable(*library).Delete(locator.number);
    } catch (const Error& error) {
        // As for an addition: a full disk and a damaged store want different remedies.
        SetReason(request, error);
        throw;
    }
    return Result::Ok;
}

Result ReadComment(EngineState& state, EngineRequest& request) {
    const auto lines = state.LibraryAt(request.locator.library).Evaluations(request.locator.number);
    EngineTextList list{&Required(request.textArea.Get()), request.recordSize, 0};
    // The latest evaluations matter most, so it is the oldest that give way.
    auto first = lines.end();
    for (std::size_t used = 0;
         first != lines.begin() && std::cmp_less(used += first[-1].size() + 1, request.recordSize.Get());)
        --first;
    WriteTextList({first, lines.end()}, list);
    request.outputSize = list.count;
    return Result::Ok;
}

/// Records that a spectrum has replaced another: its history becomes the other's lines and its own new one.
Result ReplaceSpectrum(EngineState& state, EngineRequest& request) {
    const EngineSpectrumBuffer& buffer = Required(request.spectrum.Get());
    Library& library = Writable(state.LibraryAt(buffer.locator.library));
    // Read within the change, as in `AddSpectrum`. A full disk is told as for an addition.
    TellingWhy(request, [&] {
        library.InTransaction([&] {
            auto evaluations = library.Evaluations(buffer.locator.number);
            if (request.secondSpectrum != nullptr) {
                // A spectrum that has kept its number has the whole history already, and the program may have seen only
                // a part.
                auto next = evaluations.begin();
                const std::vector<std::string> known = evaluations;
                for (const std::string_view line : ReadTextList(request.secondSpectrum->secondTexts)) {
                    if (std::ranges::find(known, line) == known.end())
                        next = std::next(evaluations.emplace(next, line));
                }
            }
            Store(library, buffer.locator.number, ReadWithMolecule(state, buffer.locator), evaluations,
                  EvaluationIn(buffer));
        });
    });
    return Result::Ok;
}

/// Where a search spectrum is to be kept: where it is, or else as a new spectrum of the first evaluation library.
std::optional<SpectrumRef> HomeOfSearchSpectrum(const EngineState& state, const EngineHitEntry& locator) {
    const auto takesEvaluations = [&](int index) {
        const Library* library = state.FindLibrary(index);
        return library != nullptr && library->Kind() == LibraryKind::Evaluation && library->IsWritable();
    };
    if (takesEvaluations(locator.library))
        return SpectrumRef{locator.library, locator.number};
    for (int index = 0; index < std::ssize(state.libraries); ++index) {
        if (takesEvaluations(index))
            return SpectrumRef{index, 0};
    }
    return std::nullopt;
}

/// Gives the search spectrum the compound identity of a hit. It is one transaction, so the spectrum is never lost.
Result StoreSearchSpectrum(EngineState& state, EngineRequest& request) {
    EngineSpectrumBuffer& buffer = Required(request.spectrum.Get());
    const EngineHitEntry target = Required(request.hits.Get());
    const Library* targetLibrary = state.FindLibrary(target.library);
    std::optional<Spectrum> hit;
    try {
        // A damaged hit is as unreadable as a missing one: the search spectrum has not been touched.
        hit = targetLibrary != nullptr ? targetLibrary->Read(target.number) : std::nullopt;
    } catch (const Error&) {
    }
    if (!hit)
        return Result::StoreTargetUnreadable;
    auto home = HomeOfSearchSpectrum(state, buffer.locator);
    if (!home)
        return Result::StoreTargetReadOnly;
    try {
        Library& library = state.LibraryAt(home->library);
        // Read within the change, as in `AddSpectrum`.
        library.InTransaction([&] {
            Spectrum spectrum = home->number != 0 ? ReadAt(state, buffer.locator) : ReadSpectrumBuffer(buffer);
            spectrum.molecule = MoleculeAt(state, buffer.structureLocator);
            spectrum.compoundId = hit->compoundId;
            spectrum.compoundHash = hit->compoundHash;
            home->number =
                Store(library, home->number, spectrum, library.Evaluations(home->number), EvaluationIn(buffer));
        });
    } catch (const Error& error) {
        // Nothing was changed; the reason, such as a full disk, tells the user what to mend.
        SetReason(request, error);
        return Result::StoreRolledBack;
    }
    SetLocators(state, *home, buffer);
    return Result::Ok;
}

/// Also gives the indexes of unspecified column type the type that the request names, where the library allows it.
Result IndexRetentionIndex(EngineState& state, EngineRequest& request) {
    const auto [index, library] = SingleLibrary(state, request);
    RequestProgress progress(request);
    TellingWhy(request, [&, index = index, library = library] {
        if (library->IsWritable()) {
            // Asking the index would build it, and a cancelled build is to leave none.
            std::vector<int> numbers;
            library->ForEach(
                [&](int number, const Spectrum& spectrum) {
                    if (spectrum.RetentionIndexOn(ColumnType::Unspecified))
                        numbers.push_back(number);
                },
                progress);
            library->InTransaction([&] {
                for (std::size_t i = 0; i < numbers.size(); ++i) {
                    progress.Advance(i, numbers.size());
                    Spectrum spectrum = ReadAt(state, LocatorOf({index, numbers[i]}));
                    if (SpecifyColumn(spectrum, UnspecifiedColumnOf(request.options.riBits)))
                        library->Amend(numbers[i], spectrum);
                }
            });
        }
        library->BuildIndex(retentionIndexIndex, progress);
    });
    return Result::Ok;
}

}  // namespace

OperationTable SpectrumOperations() {
    return {
        {EngineOp::ReadSpectrum, ReadSpectrum},
        {EngineOp::ReadSpectrumAlternate, ReadSpectrum},
        {EngineOp::ReadSpectrumForMatch, ReadSpectrumForMatch},
        {EngineOp::AddSpectrum, AddSpectrum},
        {EngineOp::DeleteSpectrum, DeleteSpectrum},
        {EngineOp::ReadComment, ReadComment},
        {EngineOp::ReplaceSpectrum, ReplaceSpectrum},
        {EngineOp::StoreSearchSpectrum, StoreSearchSpectrum},
        {EngineOp::IndexRetentionIndex, IndexRetentionIndex},
    };
}

}  // namespace zarnms::engine
