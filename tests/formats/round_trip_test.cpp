// What the program exports must read back as it was, whatever the spectra hold: many spectra made at random from
// awkward pieces, since the readers take the dialects of other programs that look much like what the writers write.

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/text.h"
#include "chem/molecule.h"
#include "chem/molecule_text.h"
#include "formats/derived_fields.h"
#include "formats/import_options.h"
#include "formats/mgf.h"
#include "formats/run_scan.h"
#include "formats/structure_file.h"
#include "text_spectra.h"

namespace zarnms::formats {
namespace {

/// Texts that look like the keys, peaks, numbers and ends of the formats.
constexpr const char* awkwardPieces[] = {
    "Name: x", "Num Peaks: 2", "85 100",   "10,964.5",   "1.234,5",   "\xA0", "\xE1", "\"q\"", ";",   ",",
    "$$$$",    "M  END",       "> <NAME>", "BEGIN IONS", "##TITLE=t", "//",   "(c)",  "Tr",    "1e3", "a b",
};

class Maker {
public:
    explicit Maker(unsigned seed) : random(seed) {}

    int Below(int limit) { return std::uniform_int_distribution(0, limit - 1)(random); }

    /// Starts and ends with a letter, so that no trimming of blanks applies.
    std::string Text() {
        std::string text = "A";
        for (int pieces = Below(4); pieces > 0; --pieces)
            text += awkwardPieces[Below(std::size(awkwardPieces))];
        return text + "z";
    }

    /// An intensity as spreadsheets, other programs and this one write it. Thousands are grouped only where no
    /// further peak follows on the line.
    std::pair<std::string, double> Intensity(bool lastOnLine) {
        const int value = 1 + Below(2'000'000);
        const int thousands = value / 1000 % 999 + 1;
        switch (Below(lastOnLine ? 5 : 3)) {
            case 0: return {fmt::format("{}", value), value};
            case 1: return {fmt::format("{}.{}", value / 10, value % 10), value / 10 + value % 10 / 10.0};
            case 2: return {fmt::format("{}e-3", value), value / 1000.0};
            case 3: return {fmt::format("{},{:03}.5", thousands, value % 1000), thousands * 1000 + value % 1000 + 0.5};
            default:
                return {fmt::format("{},{:03},{:03}", thousands, value % 1000, value % 1000),
                        thousands * 1e6 + value % 1000 * 1001};
        }
    }

    struct Entry {
        std::string text;
        std::vector<double> intensities;
    };

    /// An entry in the dialects that the reader takes: one peak on each line after the count, or several peaks on a
    /// line, with blanks, tabs or no-break spaces.
    Entry MspEntry() {
        constexpr const char* separators[] = {" ", "\t", "\xC2\xA0"};
        const int count = 1 + Below(30);
        const bool lone = Below(2) == 0;
        Entry entry{fmt::format("Name: {}\nNum Peaks: {}\n", Text(), count), {}};
        double mz = 1 + Below(100);
        for (int i = 0; i < count; ++i) {
            mz += 1 + 0.0001 * Below(500'000);
            const bool lastOnLine = lone || i + 1 == count;
            const auto [intensity, value] = Intensity(lastOnLine);
            entry.intensities.push_back(value);
            // A quote within an annotation is doubled.
            const std::string annotation =
                Below(4) == 0 ? fmt::format(" \"{}\"", ReplaceAll(Text(), "\"", "\"\"")) : "";
            entry.text += fmt::format("{:.{}f}{}{}{}{}", mz, Below(5), separators[Below(std::size(separators))],
                                      intensity, annotation, lastOnLine ? "\n" : "; ");
        }
        return entry;
    }

    std::mt19937 random;
};

TEST(RoundTrip, MspExportReadsBackAsTheSameSpectra) {
    Maker make(20261230);
    for (int round = 0; round < 200; ++round) {
        const auto [entry, intensities] = make.MspEntry();
        Spectrum spectrum;
        ASSERT_NO_THROW(spectrum = ReadFirst("a.msp", entry)) << entry;
        // Each number is read whole, whatever groups its thousands, however the intensities are scaled.
        const std::vector<AccuratePeak> peaks = BestPeaks(spectrum);
        ASSERT_EQ(peaks.size(), intensities.size()) << entry;
        const double scale =
            std::ranges::max(intensities) / std::ranges::max(peaks, {}, &AccuratePeak::intensity).intensity;
        for (std::size_t i = 0; i < peaks.size(); ++i) {
            if (peaks[i].intensity >= 1) {
                EXPECT_NEAR(peaks[i].intensity * scale / intensities[i], 1, 0.01) << entry;
            }
        }
        spectrum.comment = make.Text();
        spectrum.synonyms = {make.Text(), make.Text()};
        spectrum.contributor = make.Text();
        spectrum.casNumber = 50 + make.Below(100000);
        // Entries follow one another in a file, so each must end where the next begins.
        const std::string twice = ToMsp(spectrum) + ToMsp(spectrum);
        const SpectrumFile file("a.msp", twice);
        ASSERT_EQ(file.Count(), 2u) << twice;
        EXPECT_EQ(file.Read(0), spectrum) << entry;
        EXPECT_EQ(file.Read(1), spectrum) << entry;
    }
}

// The other exports keep the same awkward texts: a JCAMP-DX block in its labels and its table of annotated peaks,
// an SD record in its data items beside the structure.
TEST(RoundTrip, JcampAndSdExportsReadBackAsTheSameSpectra) {
    const chem::Molecule ethanol = chem::MoleculeFromSmiles("CCO");
    const struct {
        const char* fileName;
        std::string (*write)(const Spectrum&, const chem::Molecule&);
    } roads[] = {
        {"a.jdx",
         [](const Spectrum& spectrum, const chem::Molecule&) { return ToJcamp(spectrum) + ToJcamp(spectrum); }},
        {"a.sdf",
         [](const Spectrum& spectrum, const chem::Molecule& molecule) {
             return ToSdRecord(molecule, {spectrum.name, spectrum.comment}, spectrum);
         }},
    };
    Maker make(20261231);
    for (int round = 0; round < 400; ++round) {
        Spectrum spectrum = ReadFirst("a.msp", make.MspEntry().text);
        spectrum.formula = "C2H6O";
        spectrum.comment = make.Text();
        spectrum.synonyms = {make.Text(), make.Text()};
        spectrum.contributor = make.Text();
        spectrum.tags.Set(Tag::CollisionEnergy, make.Text());
        spectrum.experimental.Set(Experimental::ColumnBrand, make.Text());
        // What every reader derives, such as the masses of the formula, is in the spectrum to compare with.
        spectrum = ReadFirst("a.msp", ToMsp(spectrum));
        for (const auto& [fileName, write] : roads) {
            Spectrum read = ReadFirst(fileName, write(spectrum, ethanol));
            read.molecule = nullptr;
            EXPECT_EQ(read, spectrum) << fileName;
        }
    }
    // A remark mark after a closing bracket within an annotation is the annotation's, as is any other text.
    const Spectrum annotated = ReadFirst("a.msp", "Name: a\nNum Peaks: 2\n81.05 10 \"C6H9> ion $$ 2\"\n95.1 999\n");
    EXPECT_EQ(ReadFirst("a.jdx", ToJcamp(annotated)), annotated);
}

// The MGF in which the tandem scans of a run are handed to the search comes back as the run gives them, in the m/z of
// 32-bit arrays as much as in those of 64-bit ones: rounded once more on its way, an m/z such as 78.458046 showed as
// 78.4581 at four decimals, where the run's own spectrum has 78.4580.
TEST(RoundTrip, MgfOfARunsScansReadsBackAsTheRunGivesThem) {
    Scan scan{.number = 604,
              .msLevel = 2,
              .retentionTime = 4.0906,
              .polarity = Polarity::Negative,
              .precursorMz = 166.053451538086,
              .charge = 2,
              .collisionEnergy = 35};
    for (const double mz : {double{53.437813f}, double{78.458046f}, double{79.95629f}, 101.0204912, 166.0534515})
        scan.mz.push_back(mz);
    scan.intensities = {8258.438, 52645.621, 610346.812, 1, 15.5};
    for (const std::optional<int> decimals : {std::optional<int>(), std::optional(4), std::optional(2)}) {
        const ImportOptions options{.productDecimals = decimals, .precursorDecimals = decimals};
        Spectrum run = ToSpectrum(scan);
        DeriveFields(run);
        ApplyImportOptions(run, options);
        const Spectrum handed = ReadFirst("run.mgf", ToMgf(scan), options);
        EXPECT_EQ(handed.precursorMz, run.precursorMz) << decimals.value_or(-1);
        EXPECT_EQ(PeakText(handed), PeakText(run)) << decimals.value_or(-1);
        EXPECT_EQ(handed.polarity, Polarity::Negative);
        EXPECT_EQ(handed.Charge(), 2);
    }
}

/// The record as another program would have saved it.
std::string WithLineEnds(const std::string& text, int road) {
    switch (road) {
        case 0: return text;
        case 1: return ReplaceAll(text, "\r\n", "\r");
        case 2: return ReplaceAll(text, "\r\n", "\n");
        default: {
            std::string utf16 = "\xFF\xFE";
            for (const char byte : text) {
                utf16 += byte;
                utf16 += '\0';
            }
            return utf16;
        }
    }
}

TEST(RoundTrip, SdExportReadsBackAsTheSameStructuresAndTitles) {
    const char* smiles[] = {"CCO", "c1ccccc1O", "[NH4+].[Cl-]", "C[C@H](N)C(=O)O", "Cl/C=C/Cl", "O=C=O"};
    Maker make(5);
    for (int round = 0; round < 60; ++round) {
        std::vector<StructureTitle> titles;
        std::vector<std::string> records;
        std::string text;
        for (int i = 0, count = 1 + make.Below(4); i < count; ++i) {
            const chem::Molecule molecule = chem::MoleculeFromSmiles(smiles[make.Below(std::size(smiles))]);
            titles.push_back({make.Text(), make.Below(2) == 0 ? "" : make.Text()});
            records.push_back(ToSdRecord(molecule, titles.back()));
            text += records.back();
        }
        for (int road = 0; road < 4; ++road) {
            const auto file = StructureFile::FromText(WithLineEnds(text, road));
            ASSERT_EQ(file.Count(), records.size()) << road << '\n' << text;
            // Writing keeps the end of a table out of the header, for readers that would stop there.
            const auto written = [](const std::string& line) { return ReplaceAll(line, "M  END", "M END"); };
            for (std::size_t i = 0; i < records.size(); ++i) {
                EXPECT_EQ(file.Title(i).name, written(titles[i].name)) << road;
                EXPECT_EQ(file.Title(i).comment, written(titles[i].comment)) << road;
                EXPECT_EQ(ToSdRecord(file.Read(i), file.Title(i)), records[i]) << road;
            }
        }
    }
}

}  // namespace
}  // namespace zarnms::formats
