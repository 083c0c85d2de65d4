/*
 * Fills a folder with seed inputs, one subfolder for each fuzz target, by running the program's
 * own writers over sample spectra, simulated runs and the files of a started engine. Four steps
 * called by main share one Corpora, which writes the files and numbers them by target, so the
 * order of the calls decides which seed gets which name. What a step writes has to match what its
 * target reads, above all for the session, whose parts have no names and are told apart by their
 * order alone.
 */
#include <QCoreApplication>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <stdexcept>

#include "base/binary_stream.h"
#include "base/files.h"
#include "chem/molecule_text.h"
#include "common/libraries/library_entry.h"
#include "common/options/library_search_options.h"
#include "common/options/program_options.h"
#include "deconv/model/runs/run_files.h"
#include "deconv/model/runs/run_record.h"
#include "engine/library/record_codec.h"
#include "engine/library/record_store.h"
#include "formats/elu.h"
#include "formats/mgf.h"
#include "formats/spectrum_file.h"
#include "formats/spectrum_writer.h"
#include "formats/structure_file.h"
#include "formats/tic.h"
#include "platform/profile.h"
#include "search/model/hit_list.h"
#include "search/model/search_history.h"
#include "support/qt/sample_spectra.h"
#include "support/qt/started_engine.h"
#include "support/run_files.h"
#include "support/simulated_run.h"

// Writes the seed corpora of the fuzz targets from what the programs themselves write, each into a folder named after
// its target: fuzz_seeds FOLDER. Seeds that no program writes are kept by hand beside the generated ones.

namespace zarnms::test {
namespace {

namespace fs = std::filesystem;

// Names depend only on the target and on how many seeds it has had, so the same calls in the same
// order give the same names in a later run.
class Corpora {
public:
    explicit Corpora(fs::path folder) : folder(std::move(folder)) {}

    void Add(const std::string& target, std::string_view bytes) {
        // A target not met before enters the map with 0 and is counted up before use: the first
        // seed of "tic_fuzzer" is "tic_fuzzer/written-1".
        const fs::path path = folder / target / fmt::format("written-{}", ++counts[target]);
        fs::create_directories(path.parent_path());
        WriteFileAtomically(path, bytes);
    }

    void AddFile(const std::string& target, const fs::path& file) { Add(target, ReadFile(file)); }

private:
    fs::path folder;
    std::map<std::string, int> counts;
};

// The text comes from memory; no file of the given name has to exist.
std::vector<formats::Spectrum> ReadAll(std::string_view name, std::string_view text) {
    const formats::SpectrumFile file(name, std::string(text));
    std::vector<formats::Spectrum> spectra;
    for (std::size_t i = 0; i < file.Count(); ++i)
        spectra.push_back(file.Read(i));
    return spectra;
}

/// A few scans are enough: the readers treat each alike.
std::vector<formats::Scan> ShortRun() {
    SimulatedRun run{.elutions = {{.peaks = {{43, 999}, {58, 300}}, .apex = 2, .width = 2}}, .scanCount = 4};
    return run.Scans();
}

/// Entries with more peaks than a spectrum keeps, integer and accurate, as an import or a paste may meet them.
std::string ManyPeaks() {
    std::string text = "Name: Many integer peaks\nNum Peaks: 900\n";
    // Intensities run from 1 to 97 and start over: mass 96 has 97, mass 97 has 1. None is 0, so no
    // peak can be dropped for want of intensity.
    for (int mz = 1; mz <= 900; ++mz)
        text += fmt::format("{} {}\n", mz, mz % 97 + 1);
    text += "\nName: Many accurate peaks\nPrecursorMZ: 999.5\nNum Peaks: 850\n";
    // Masses rise by 1.001 a step, from 101.0010 to 950.8500, so the four decimals matter and the
    // peaks stay below the precursor of 999.5.
    for (int i = 1; i <= 850; ++i)
        text += fmt::format("{:.4f} {}\n", 100 + i + i / 1000.0, i % 89 + 1);
    return text;
}

void AddSpectrumFiles(Corpora& corpora) {
    for (const auto& spectrum : ReadAll("a.msp", mainLibraryText)) {
        corpora.Add("msp_fuzzer", formats::ToMsp(spectrum));
        corpora.Add("jcamp_fuzzer", formats::ToJcamp(spectrum));
        corpora.Add("record_fuzzer", engine::EncodeRecord(spectrum));
    }
    corpora.Add("msp_fuzzer", ManyPeaks());
    for (const auto& spectrum : ReadAll("a.msp", tandemLibraryText))
        corpora.Add("record_fuzzer", engine::EncodeRecord(spectrum));

    const formats::ComponentDescription component{.scan = 120,
                                                  .number = 3,
                                                  .retentionTime = 4.18,
                                                  .retentionIndex = 763,
                                                  .abundance = 5.2e6,
                                                  .purity = 81.5,
                                                  .signalToNoise = 240,
                                                  .firstScan = 112,
                                                  .lastScan = 131};
    corpora.Add("elu_fuzzer", formats::ToElu(component, {{91, 999}, {92, 700, true}, {65, 120}}));
    corpora.Add("component_fuzzer", formats::ToText(component));
    // Only three fields are set, so the rest keep their defaults: the text of a component of which
    // little is known.
    corpora.Add("component_fuzzer", formats::ToText({.scan = 7, .number = 1, .retentionTime = 0.5}));

    for (const auto& smiles : {"Cn1cnc2c1c(=O)n(C)c(=O)n2C", "C[C@H](N)C(=O)O"}) {
        const chem::Molecule molecule = chem::MoleculeFromSmiles(smiles);
        corpora.Add("mol_fuzzer", formats::ToMolFile(molecule, {.name = smiles}));
        corpora.Add("sdf_fuzzer", formats::ToSdRecord(molecule, {.name = smiles, .comment = "a comment"}));
        // Two records in a row, so that the target's listing has a second structure to reach.
        corpora.Add("structure_copy_fuzzer", formats::ToSdRecord(molecule, {.name = smiles}) +
                                                 formats::ToSdRecord(chem::MoleculeFromSmiles("CCO"), {.name = "b"}));
    }
    // An SD export carries the spectrum in data items after its structure.
    for (const auto& spectrum : ReadAll("a.msp", mainLibraryText)) {
        const std::string_view smiles = spectrum.Smiles();
        // A spectrum without SMILES gets an empty molecule, so that its record is still written
        // with the spectrum's data items.
        const chem::Molecule molecule = smiles.empty() ? chem::Molecule() : chem::MoleculeFromSmiles(smiles);
        corpora.Add("sdf_fuzzer", formats::ToSdRecord(molecule, {spectrum.name, spectrum.comment}, spectrum));
    }
}

void AddRuns(Corpora& corpora) {
    const auto scans = ShortRun();
    corpora.Add("netcdf_fuzzer", ToNetCdf(scans));
    corpora.Add("run_fuzzer", ToMzMl(scans));
    // The scan at index 2 is copied and made into an MS/MS scan; at() throws should ShortRun ever
    // give fewer than three.
    formats::Scan tandem = scans.at(2);
    tandem.msLevel = 2;
    tandem.precursorMz = 195.0877;
    corpora.Add("mgf_fuzzer", formats::ToMgf(tandem));

    std::vector<formats::TicPoint> points;
    for (const auto& scan : scans)
        points.push_back({scan.number, scan.retentionTime, 1000.0 * scan.number});
    // The points rise with the scan number, 1000 for scan 1 and 2000 for scan 2, so that no two
    // have the same abundance.
    corpora.Add("tic_fuzzer", formats::ToTic(points));

    // The deconvolution wants scans enough for two components, the second on the tail of the first.
    const SimulatedRun eluted{.elutions = {{.peaks = {{91, 999}, {92, 700}}, .apex = 14, .width = 3},
                                           {.peaks = {{43, 999}, {58, 300}}, .apex = 19, .width = 3}},
                              .scanCount = 32,
                              .background = 200};
    corpora.Add("deconvolution_fuzzer", ToNetCdf(eluted.Scans()));
    corpora.Add("deconvolution_fuzzer", ToMzMl(eluted.Scans()));
}

/// A library of two spectra, whose store and catalogue stand for those of any library.
void AddLibraryFiles(Corpora& corpora, const TempFolder& scratch) {
    const auto spectra = ReadAll("a.msp", mainLibraryText);
    const fs::path library = scratch / "small";
    // first(2) does not check its range: the sample text must hold at least two spectra.
    engine::BuildLibrary(library, engine::LibraryKind::User, std::span(spectra).first(2));
    corpora.AddFile("library_db_fuzzer", library / engine::storeFileName);
    corpora.AddFile("index_fuzzer", library / "catalog.inu");
}

/// The bytes with the identities of the `count` libraries that end them set to 0, which stands for one unknown.
std::string WithoutIdentities(std::string bytes, int count) {
    // Eight bytes for each library, so two libraries clear the last 16 bytes. This holds only
    // while the identities are the last thing written; whatever came after them would be cleared
    // in their place.
    const std::size_t size = sizeof(std::int64_t) * static_cast<std::size_t>(count);
    // A shorter string would make the fill start before its first byte.
    if (bytes.size() < size)
        throw std::runtime_error("no identities to clear");
    std::fill(bytes.end() - static_cast<std::ptrdiff_t>(size), bytes.end(), '\0');
    return bytes;
}

// One started engine serves the whole step: the hit list, the session and the run records name its
// libraries, and their files are written to its work folder and read back from there as seeds.
void AddProgramFiles(Corpora& corpora) {
    StartedEngine started;
    CSearchEngine& engine = started.engine;
    const fs::path work = started.folder.Path();
    corpora.AddFile("tree_fuzzer", work / "zarn_msms" / "tree.txt");

    Profile profile;
    CSearchOptions().SaveToProfile(profile);
    CProgramOptions().Save(profile);
    engine.Libraries().SaveToProfile(profile);
    profile.SetString(CProgramOptions::section, "Program", CProgramOptions::programName);
    corpora.Add("profile_fuzzer", profile.ToText());
    // The same settings once more, this time as the bytes that Save puts on disk.
    profile.Save(work / "configuration.ini");
    corpora.AddFile("profile_fuzzer", work / "configuration.ini");

    CHitsCB hits(engine);
    CSearchResult result{.kind = SearchKind::Spectrum,
                         .title = "Unknown solvent",
                         .query = started.Import(unknownToluene),
                         .options = CSearchOptions(),
                         .riSettings = RiSearchSettings(),
                         .inLibraryCount = 2};
    // IDs 1, 2 and 3 get the matches 900, 800 and 700, each with a reverse match 10 higher, so the
    // hits already stand from best to worst. Hits and scores are paired by position, and value()
    // throws if "mainlib" lacks one of the IDs.
    for (int id = 1, match = 900; id <= 3; ++id, match -= 100) {
        result.hits.push_back(FindSpectrumById(engine.Libraries(), "mainlib", id).value());
        result.scores.push_back({.match = match, .reverseMatch = match + 10});
    }
    hits.SetResults(result);
    const QString hitFile = hits.MakeFileName();
    hits.WriteFile(hitFile);
    // WriteFile takes a bare name and writes in the engine's work folder, so the folder is put
    // before the name here.
    const std::string hitList = ReadFile(work / ToPath(hitFile));
    corpora.Add("hit_list_fuzzer", hitList);
    // Each target starts libraries of its own, whose identities are none of these: unknown ones keep the hits.
    corpora.Add("hit_list_fuzzer", WithoutIdentities(hitList, engine.Libraries().Count()));

    CSearchHistory history;
    history.Add(hitFile, "Unknown solvent");
    // This list is never written: the history keeps names and titles, and its seed needs no more.
    history.Add("other.HLM", "Caffeine, 2 hits");
    history.Save(FromPath(work), CSearchHistory::librarySearchFile);
    corpora.AddFile("history_fuzzer", work / CSearchHistory::librarySearchFile);

    BinaryWriter session;
    // From here on the parts follow the order in which session_fuzzer reads them: this number,
    // which it reads and passes over, the list of spectra, the library entries, eight bytes of
    // hash and the identities. A part added or moved on one side alone would make the target read
    // the rest from the wrong place.
    session.WriteInt(0x2226);
    session.WriteList(std::vector{result.query, started.Import(unknownTandemCaffeine)},
                      [](BinaryWriter& writer, const CSpectrum& spectrum) { spectrum->Write(writer); });
    // The seal as the session writes it after its records, without the records' size and hash.
    WriteLibraryEntries(session, engine.Libraries().Entries());
    // Fills the place of the hash, which the target reads without comparing it.
    session.Write<std::uint64_t>(0);
    WriteLibraryIdentities(session, engine.Libraries().Entries());
    corpora.Add("session_fuzzer", session.Bytes());
    // The identities were written last, so exactly they are cleared.
    corpora.Add("session_fuzzer", WithoutIdentities(session.Bytes(), engine.Libraries().Count()));

    // Both WriteRunFile and RunFilePath find the folder through the companions, so it is set
    // before either is called.
    engine.Companions().identificationsFolder = FromPath(work);
    for (const auto kind : {DravoResultKind::Ei, DravoResultKind::Tandem}) {
        RunRecord run{.inputPath = "/runs/sample 1.cdf",
                      .resultName = kind == DravoResultKind::Ei ? "ei" : "tandem",
                      .kind = kind,
                      .calibrationFile = "alkanes.cal"};
        run.SetLibraries({"mainlib", "zarn_msms#2"});
        // Follows SetLibraries, because the identities belong to the libraries that the record
        // names: run_record_fuzzer aborts unless there is one for each of them or none.
        run.KeepIdentities(engine.Libraries());
        if (!WriteRunFile(engine.Companions(), run))
            throw std::runtime_error("cannot write the run record of " + run.resultName.toStdString());
        corpora.AddFile("run_record_fuzzer", RunFilePath(engine.Companions(), run.resultName, runExtension::record));
    }
}

}  // namespace
}  // namespace zarnms::test

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fuzz_seeds FOLDER\n";
        return 2;
    }
    // Made before the steps, as the engine that AddProgramFiles starts needs Qt, and kept until
    // they are done.
    const QCoreApplication application(argc, argv);
    using namespace zarnms::test;
    Corpora corpora(argv[1]);
    // Holds the small library only until main returns; its files are copied into the corpora
    // before that.
    const TempFolder scratch;
    AddSpectrumFiles(corpora);
    AddRuns(corpora);
    AddLibraryFiles(corpora, scratch);
    AddProgramFiles(corpora);
    return 0;
}
