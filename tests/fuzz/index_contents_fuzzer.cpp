#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "base/error.h"
#include "base/files.h"
#include "base/id_ranges.h"
#include "chem/molecule_text.h"
#include "engine/constraints/constraint_filter.h"
#include "engine/databases/key_equivalents.h"
#include "engine/databases/structure_index.h"
#include "engine/databases/structure_search.h"
#include "engine/estimates/substructures.h"
#include "engine/library/key_indexes.h"
#include "engine/library/library.h"
#include "engine/library_builder.h"
#include "engine/lookup/accurate_peak_index.h"
#include "engine/lookup/exact_mass_index.h"
#include "engine/lookup/lookups.h"
#include "engine/lookup/peak_index.h"
#include "engine/lookup/peak_tally.h"
#include "engine/lookup/text_index.h"
#include "engine/names/name_list.h"
#include "engine/search/indexes/search_indexes.h"
#include "engine/search/searcher.h"
#include "engine/structures/derivative_index.h"
#include "formats/spectrum_record.h"
#include "fuzz_files.h"
#include "support/index_sealing.h"

// The arrays of a library's index files, changed and then sealed again with checksums that agree, as a file written by
// a faulty build or made on purpose would be: the checks of the blocks pass, and what the file holds is all that
// stands between a search and memory outside its arrays. Each input names a file, one of its arrays, an offset in it
// and the bytes to write there; then every search, constrained search, look-up and estimate that reads the library of
// the file runs. Whatever the bytes, they may fail only by throwing `Error`, and every hit must be a spectrum of the
// library.
//
// Input: a byte choosing the file, a byte choosing its array, 4 bytes of offset (little-endian, taken modulo the
// array's size), and the bytes that replace those from the offset on (as many as fit). Where the first byte, divided
// by the number of files, is odd, the array's rows from the one at the offset on are put in reverse order instead,
// as many as the next byte plus 2 (as many as there are): what each row holds stays sound, and only their order is
// wrong, as in a spectrum's peaks or a key's postings.

namespace {

using namespace zarnms;

formats::Spectrum EiSpectrum(int number) {
    formats::Spectrum spectrum;
    spectrum.name = "Compound " + std::to_string(number);
    spectrum.synonyms = {"Synonym " + std::to_string(number), std::to_string(number) + "-Alkane"};
    spectrum.formula = number % 2 == 0 ? "C8H8O" : "C6H6";
    spectrum.nominalMass = 78 + number * 6;
    spectrum.casNumber = 50000u + static_cast<std::uint32_t>(number);
    for (int mz = 38 + number % 5; mz <= spectrum.nominalMass; mz += 3 + number % 4)
        spectrum.peaks.push_back({mz, 1 + (mz * 37 + number * 11) % 999});
    spectrum.peaks.push_back({spectrum.nominalMass, 999});
    if (number % 3 == 0)
        spectrum.tags.Set(formats::Tag::InchiKey,
                          number % 2 == 0 ? "KWOLFJPFCHCOCG-UHFFFAOYSA-N" : "UHOVQNZJYSORNB-UHFFFAOYSA-N");
    if (number % 4 != 0)
        spectrum.SetRetentionIndex({formats::ColumnType::SemiStandardNonPolar, 900 + number * 10});
    return spectrum;
}

formats::Spectrum TandemSpectrum(int number) {
    formats::Spectrum spectrum;
    spectrum.name = "Tandem " + std::to_string(number);
    spectrum.precursorMz = 150.0 + number * 7.013;
    spectrum.polarity = number % 3 == 0 ? formats::Polarity::Negative : formats::Polarity::Positive;
    for (int i = 0; i < 12; ++i)
        spectrum.accuratePeaks.push_back({50.0 + i * 8.017 + number * 0.1, 10.0 + (i * 131 + number * 17) % 990});
    spectrum.accuratePeaks.push_back({spectrum.precursorMz, 500});
    spectrum.peaks = formats::ToIntegerPeaks(spectrum.accuratePeaks);
    spectrum.tags.Set(formats::Tag::CollisionEnergy, std::to_string(10 + number % 4 * 10));
    return spectrum;
}

/// Compounds and their derivatives, for the estimates and look-ups by structure.
constexpr std::array<const char*, 8> structures{
    "Oc1ccccc1",    "C[Si](C)(C)Oc1ccccc1", "OC(=O)CCC",       "C[Si](C)(C)OC(=O)CCC",
    "OCc1ccccc1Cl", "CCCCCCCCCC",           "Oc1ccc2ccccc2c1", "CC(=O)Oc1ccccc1"};

formats::Spectrum StructureSpectrum(int number) {
    formats::Spectrum spectrum = EiSpectrum(number);
    spectrum.name = "Structure " + std::to_string(number);
    spectrum.tags.Set(formats::Tag::Smiles, structures[static_cast<std::size_t>(number - 1) % structures.size()]);
    spectrum.tags.Set(formats::Tag::InchiKey,
                      number % 2 == 0 ? "KWOLFJPFCHCOCG-UHFFFAOYSA-N" : "ISWSIDIOOBJBQZ-UHFFFAOYSA-N");
    return spectrum;
}

struct FuzzedFile {
    const std::filesystem::path* library;
    const engine::IndexDefinition* definition;
};

struct Libraries {
    std::filesystem::path ei;
    std::filesystem::path tandem;
    std::filesystem::path main;
    std::vector<FuzzedFile> files;
    /// The sound bytes of each file, which every input starts from.
    std::vector<std::string> sound;
};

const Libraries& FuzzLibraries() {
    static const Libraries libraries = [] {
        Libraries made;
        std::vector<formats::Spectrum> ei;
        std::vector<formats::Spectrum> tandem;
        std::vector<formats::Spectrum> main;
        for (int number = 1; number <= 40; ++number) {
            ei.push_back(EiSpectrum(number));
            tandem.push_back(TandemSpectrum(number));
        }
        for (int number = 1; number <= 16; ++number)
            main.push_back(StructureSpectrum(number));
        // Each in a folder of its own, as a search searches every library beside the one named.
        made.ei = test::FuzzFolder() / "ei" / "library";
        made.tandem = test::FuzzFolder() / "tandem" / "library";
        made.main = test::FuzzFolder() / "main" / "library";
        engine::BuildLibrary(made.ei, engine::LibraryKind::User, ei);
        engine::BuildLibrary(made.tandem, engine::LibraryKind::User, tandem);
        engine::BuildLibrary(made.main, engine::LibraryKind::Main, main);
        for (const engine::IndexDefinition* definition :
             {&engine::catalogueIndex, &engine::nominalPeakIndex, &engine::mzColumnIndex, &engine::lossColumnIndex,
              &engine::inchiKeyIndex, &engine::retentionIndexIndex, &engine::alphabeticalNameIndex,
              &engine::alphanumericNameIndex, &engine::verbatimNameIndex})
            made.files.push_back({&made.ei, definition});
        for (const engine::IndexDefinition* definition :
             {&engine::catalogueIndex, &engine::exactPeakIndex, &engine::weighedPeakIndex, &engine::ionListIndex})
            made.files.push_back({&made.tandem, definition});
        // The indexes of the constraints and the estimates.
        for (const engine::IndexDefinition* definition :
             {&engine::exactMassIndex, &engine::peakIndex, &engine::textIndex})
            made.files.push_back({&made.ei, definition});
        for (const engine::IndexDefinition* definition :
             {&engine::exactMassIndex, &engine::textIndex, &engine::positivePeakIndex, &engine::negativePeakIndex,
              &engine::positiveLossIndex, &engine::negativeLossIndex})
            made.files.push_back({&made.tandem, definition});
        for (const engine::IndexDefinition* definition :
             {&engine::derivativeIndex, &engine::structureVectorIndex, &engine::frequencyIndex})
            made.files.push_back({&made.main, definition});
        // A spectrum deleted before the indexes were built, which a file made wrong may still name.
        engine::Library(made.ei).Delete(3);
        for (const FuzzedFile& file : made.files) {
            const engine::Library library(*file.library);
            if (file.library == &made.ei)
                library.BuildIndex(*file.definition);
            library.OpenIndex(*file.definition);
            made.sound.push_back(ReadFile(*file.library / file.definition->FileName(library.Kind())));
        }
        return made;
    }();
    return libraries;
}

void RequireInLibrary(const engine::SearchResult& result, const engine::Library& library) {
    for (const engine::Hit& hit : result.hits) {
        if (hit.location.library != 0 || hit.location.number < 1 || hit.location.number > library.HighestNumber())
            std::abort();
    }
}

void RequireInLibrary(const std::vector<int>& numbers, const engine::Library& library) {
    for (const int number : numbers) {
        if (number < 1 || number > library.HighestNumber())
            std::abort();
    }
}

void SearchEi(const engine::Library& library) {
    const engine::Library* const libraries[] = {&library};
    const formats::Spectrum unknown = EiSpectrum(7);
    for (const engine::SearchType type :
         {engine::SearchType::Normal, engine::SearchType::Quick, engine::SearchType::NeutralLoss}) {
        try {
            const engine::Searcher searcher(libraries, type);
            engine::SearchOptions options{.type = type};
            RequireInLibrary(searcher.Search({unknown, options}), library);
            options.presearch = engine::PresearchMode::Off;
            RequireInLibrary(searcher.Search({unknown, options}), library);
        } catch (const Error&) {
        }
    }
}

void SearchTandem(const engine::Library& library) {
    const engine::Library* const libraries[] = {&library};
    const formats::Spectrum unknown = TandemSpectrum(11);
    for (const engine::SearchType type : {engine::SearchType::Tandem, engine::SearchType::HighResolution}) {
        try {
            const engine::Searcher searcher(libraries, type);
            engine::SearchOptions options{.type = type};
            RequireInLibrary(searcher.Search({unknown, options}), library);
            formats::Spectrum withoutPrecursor = unknown;
            withoutPrecursor.precursorMz = 0;
            RequireInLibrary(searcher.Search({withoutPrecursor, options}), library);
        } catch (const Error&) {
        }
    }
}

/// The constraints that the indexes of peaks, exact masses and texts answer, alone and together.
std::vector<engine::Constraints> ConstraintsToTry() {
    using engine::NominalPeakType;
    std::vector<engine::Constraints> all(5);
    all[0].exactMass = engine::MassWindow{77.5, 200.5};
    all[1].exactMass = engine::MassWindow{78, 200};
    all[1].isotopeCount = 4;
    all[2].peaks = {{NominalPeakType::Normal, 41, {1, 100}},
                    {NominalPeakType::Loss, 3, {0, 100}},
                    {NominalPeakType::Rank, 84, {1, 5}},
                    {NominalPeakType::Maxmass, 84, {0, 100}}};
    all[2].relativePeaks = true;
    all[3].nameFragment = "compound 1";
    all[3].tags = engine::TagQuery("CollisionEnergy=20");
    all[3].charge = engine::IntRange{-1, 1};
    all[4].peptide = engine::PeptidePattern("AG");
    all[4].residues = engine::IntRange{1, 30};
    all[4].mobileProtons = engine::IntRange{0, 3};
    return all;
}

/// Every constraint, in the filter alone and in searches that ask it.
void SearchConstrained(const engine::Library& library, engine::SearchType type, const formats::Spectrum& unknown) {
    const engine::Library* const libraries[] = {&library};
    for (const engine::Constraints& constraints : ConstraintsToTry()) {
        try {
            const engine::ConstraintFilter filter(constraints, library);
            for (int number = 0; number <= library.HighestNumber() + 1; ++number)
                std::ignore = filter.Accepts(number);
            const engine::Searcher searcher(libraries, type);
            const engine::SearchOptions options{.type = type};
            RequireInLibrary(searcher.Search({unknown, options,
                                              [&](engine::HitLocation hit) { return filter.Accepts(hit.number); }}),
                             library);
        } catch (const Error&) {
        }
    }
}

/// The any-peaks search, by whole and by accurate masses.
void TallyPeaks(const engine::Library& library) {
    using engine::AccuratePeakType;
    using engine::NominalPeakType;
    const std::vector<engine::QueryPeak> peaks{
        engine::NominalQueryPeak{NominalPeakType::Normal, 84, {1, 100}},
        engine::NominalQueryPeak{NominalPeakType::Loss, 6, {0, 100}},
        engine::NominalQueryPeak{NominalPeakType::Rank, 41, {1, 3}},
        engine::NominalQueryPeak{NominalPeakType::Maxmass, 120, {0, 100}},
        engine::AccurateQueryPeak{AccuratePeakType::ExactMass, {77.9, 78.2}, {0, 100}},
        engine::AccurateQueryPeak{AccuratePeakType::AccurateMz, {50, 150}, {0, 100}},
        engine::AccurateQueryPeak{AccuratePeakType::AccurateLoss, {0, 100}, {0, 100}, formats::Polarity::Negative}};
    engine::PeakTally tally;
    for (const engine::QueryPeak& peak : peaks) {
        try {
            tally.Add(library, peak);
        } catch (const Error&) {
        }
    }
    RequireInLibrary(tally.SpectraWithExactly(1), library);
    try {
        RequireInLibrary(engine::FindByExactMass(library, {77, 400}, 16), library);
    } catch (const Error&) {
    }
}

/// What the estimates and the look-ups by structure read of the main library.
void EstimateFromStructures(const engine::Library& library) {
    const auto tryEach = [](auto estimate) {
        try {
            estimate();
        } catch (const Error&) {
        }
    };
    const chem::Molecule phenol = chem::MoleculeFromSmiles(structures[1]);
    tryEach([&] {
        for (const engine::FamilyMember& member : engine::FindDerivativeFamily(library, phenol))
            RequireInLibrary({member.number}, library);
    });
    tryEach([&] {
        if (const auto equivalents = engine::KeyEquivalents::MSICHI_OpenDBEx(library.Folder(), true)) {
            for (std::uint32_t cas = 0; cas <= 16; ++cas)
                std::ignore = equivalents->MSICHI_GetEq(cas, true, true);
        }
    });
    tryEach([&] {
        for (const auto& found : {engine::GetSpaceGroupID(library.Folder(), phenol, {}, {}),
                                  engine::GetHomologID(library.Folder(), phenol)}) {
            for (const engine::StructureCandidate& candidate : found)
                RequireInLibrary({candidate.id}, library);
        }
    });
    tryEach([&] {
        std::vector<engine::ScoredHit> hits;
        for (int number = 1; number <= library.HighestNumber(); ++number)
            hits.push_back({&library, number, 900 - number * 10});
        for (const double probability : engine::SubstructureProbabilities(hits, &library)) {
            if (!(probability >= 0 && probability <= 1 + 1e-9))
                std::abort();
        }
    });
}

void LookUp(const engine::Library& library) {
    const auto tryEach = [](auto lookUp) {
        try {
            lookUp();
        } catch (const Error&) {
        }
    };
    tryEach([&] { RequireInLibrary(engine::FindByIds(library, *ParseIdRanges("1-45")), library); });
    tryEach([&] { RequireInLibrary(engine::FindByNominalMass(library, 120), library); });
    tryEach([&] { RequireInLibrary(engine::FindByInchiKey(library, "KWOLFJPFCHCOCG"), library); });
    tryEach([&] {
        const auto equivalents = engine::KeyEquivalents::MSICHI_OpenDBEx(library.Folder(), false);
        for (int number = 1; equivalents && number <= library.HighestNumber(); ++number) {
            if (const engine::Summary* row = library.FindSummary(number)) {
                std::ignore = equivalents->MSICHI_GetEq(row->casNumber, true, true);
                std::ignore = equivalents->MSICHI_GetEq(0 - row->registryNumber, true, true);
            }
        }
    });
    tryEach([&] {
        for (int number = 1; number <= library.HighestNumber(); ++number) {
            if (const engine::Summary* row = library.FindSummary(number))
                std::ignore = row->InchiKey().size() + row->Formula().size();
        }
    });
    const engine::Library* const parts[] = {&library};
    for (const engine::NameOrder order :
         {engine::NameOrder::Alphabetical, engine::NameOrder::Alphanumeric, engine::NameOrder::Verbatim}) {
        tryEach([&] {
            const engine::NameList names(parts, order);
            for (int position = 0; position < names.Size(); ++position)
                RequireInLibrary({names[position].number}, library);
            std::ignore = names.LowerBound("compound 2");
        });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Libraries& libraries = FuzzLibraries();
    if (size < 6)
        return -1;
    const std::size_t chosen = data[0] % libraries.files.size();
    const bool reorders = data[0] / libraries.files.size() % 2 == 1;
    const FuzzedFile& file = libraries.files[chosen];
    std::string bytes = libraries.sound[chosen];
    const auto sections = test::IndexSections(bytes);
    // The block table is sealed anew whatever is written into it.
    const std::size_t section = data[1] % (sections.size() - 1);
    const auto [offset, length] = sections[section];
    if (length == 0)
        return -1;
    std::uint32_t at = 0;
    std::memcpy(&at, data + 2, sizeof at);
    at %= length;
    if (reorders) {
        // Rows as the checks see them; words of 4 bytes, as most arrays hold, in one that they leave alone.
        const std::size_t checked = file.definition->rows ? file.definition->rows(section).rowSize : 0;
        const std::size_t rowSize = checked > 0 ? checked : sizeof(std::uint32_t);
        if (size < 7)
            return -1;
        const std::size_t first = at / rowSize;
        const std::size_t rows = std::min<std::size_t>(data[6] + 2, length / rowSize - first);
        for (std::size_t i = 0; i < rows / 2; ++i) {
            std::swap_ranges(bytes.begin() + static_cast<std::ptrdiff_t>(offset + (first + i) * rowSize),
                             bytes.begin() + static_cast<std::ptrdiff_t>(offset + (first + i + 1) * rowSize),
                             bytes.begin() + static_cast<std::ptrdiff_t>(offset + (first + rows - 1 - i) * rowSize));
        }
    } else {
        const std::size_t written = std::min<std::size_t>(size - 6, length - at);
        std::memcpy(bytes.data() + offset + at, data + 6, written);
    }
    test::SealIndex(bytes);

    const auto kind = file.library == &libraries.main ? engine::LibraryKind::Main : engine::LibraryKind::User;
    const auto path = *file.library / file.definition->FileName(kind);
    test::FuzzFolder().Write(path.lexically_relative(test::FuzzFolder().Path()), bytes);
    {
        const engine::Library library(*file.library);
        if (file.library == &libraries.main) {
            EstimateFromStructures(library);
        } else if (file.library == &libraries.ei) {
            SearchEi(library);
            SearchConstrained(library, engine::SearchType::Normal, EiSpectrum(7));
        } else {
            SearchTandem(library);
            SearchConstrained(library, engine::SearchType::Tandem, TandemSpectrum(11));
        }
        TallyPeaks(library);
        LookUp(library);
    }
    // A file found damaged is deleted, and would be built anew by the next opening; the next input starts from the
    // sound one.
    test::FuzzFolder().Write(path.lexically_relative(test::FuzzFolder().Path()), libraries.sound[chosen]);
    return 0;
}
