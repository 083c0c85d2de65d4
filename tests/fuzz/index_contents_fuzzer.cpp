#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "base/error.h"
#include "base/files.h"
#include "base/id_ranges.h"
#include "engine/library/key_indexes.h"
#include "engine/library/library.h"
#include "engine/library_builder.h"
#include "engine/lookup/lookups.h"
#include "engine/names/name_list.h"
#include "engine/search/indexes/search_indexes.h"
#include "engine/search/searcher.h"
#include "formats/spectrum_record.h"
#include "fuzz_files.h"
#include "support/index_sealing.h"

// The arrays of a library's index files, changed and then sealed again with checksums that agree, as a file written by
// a faulty build or made on purpose would be: the checks of the blocks pass, and what the file holds is all that
// stands between a search and memory outside its arrays. Each input names a file, one of its arrays, an offset in it
// and the bytes to write there; then every search and look-up that reads the file runs. Whatever the bytes, they may
// fail only by throwing `Error`, and every hit must be a spectrum of the library.
//
// Input: a byte choosing the file, a byte choosing its array, 4 bytes of offset (little-endian, taken modulo the
// array's size), and the bytes that replace those from the offset on (as many as fit).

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
    return spectrum;
}

struct FuzzedFile {
    const std::filesystem::path* library;
    const engine::IndexDefinition* definition;
};

struct Libraries {
    std::filesystem::path ei;
    std::filesystem::path tandem;
    std::vector<FuzzedFile> files;
    /// The sound bytes of each file, which every input starts from.
    std::vector<std::string> sound;
};

const Libraries& FuzzLibraries() {
    static const Libraries libraries = [] {
        Libraries made;
        std::vector<formats::Spectrum> ei;
        std::vector<formats::Spectrum> tandem;
        for (int number = 1; number <= 40; ++number) {
            ei.push_back(EiSpectrum(number));
            tandem.push_back(TandemSpectrum(number));
        }
        // Each in a folder of its own, as a search searches every library beside the one named.
        made.ei = test::FuzzFolder() / "ei" / "library";
        made.tandem = test::FuzzFolder() / "tandem" / "library";
        engine::BuildLibrary(made.ei, engine::LibraryKind::User, ei);
        engine::BuildLibrary(made.tandem, engine::LibraryKind::User, tandem);
        for (const engine::IndexDefinition* definition :
             {&engine::catalogueIndex, &engine::nominalPeakIndex, &engine::mzColumnIndex, &engine::lossColumnIndex,
              &engine::inchiKeyIndex, &engine::retentionIndexIndex, &engine::alphabeticalNameIndex,
              &engine::alphanumericNameIndex, &engine::verbatimNameIndex})
            made.files.push_back({&made.ei, definition});
        for (const engine::IndexDefinition* definition :
             {&engine::catalogueIndex, &engine::exactPeakIndex, &engine::weighedPeakIndex, &engine::ionListIndex})
            made.files.push_back({&made.tandem, definition});
        for (const FuzzedFile& file : made.files) {
            const engine::Library library(*file.library);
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
    const FuzzedFile& file = libraries.files[chosen];
    std::string bytes = libraries.sound[chosen];
    const auto sections = test::IndexSections(bytes);
    // The block table is sealed anew whatever is written into it.
    const auto [offset, length] = sections[data[1] % (sections.size() - 1)];
    if (length == 0)
        return -1;
    std::uint32_t at = 0;
    std::memcpy(&at, data + 2, sizeof at);
    at %= length;
    const std::size_t written = std::min<std::size_t>(size - 6, length - at);
    std::memcpy(bytes.data() + offset + at, data + 6, written);
    test::SealIndex(bytes);

    const auto path = *file.library / file.definition->FileName(engine::LibraryKind::User);
    test::FuzzFolder().Write(path.lexically_relative(test::FuzzFolder().Path()), bytes);
    {
        const engine::Library library(*file.library);
        if (file.library == &libraries.ei)
            SearchEi(library);
        else
            SearchTandem(library);
        LookUp(library);
    }
    // A file found damaged is deleted, and would be built anew by the next opening; the next input starts from the
    // sound one.
    test::FuzzFolder().Write(path.lexically_relative(test::FuzzFolder().Path()), libraries.sound[chosen]);
    return 0;
}
