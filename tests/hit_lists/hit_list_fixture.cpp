/*
 * Builds four small libraries from text in a temporary folder, starts the real engine on them, and
 * gives the tests results to list and ways to read the rows back. The libraries must exist before
 * the engine starts. IDs follow the order of the records in the texts, and the constants in the
 * record namespace rely on that order.
 */
#include "hit_lists/hit_list_fixture.h"

#include "base/error.h"
#include "engine/library_builder.h"
#include "platform/profile.h"

namespace zarnms::test {
namespace {

const std::string toluene = "Formula: C7H8\nMW: 92\nCAS#: 108-88-3\nSMILES: Cc1ccccc1\n";
const std::string toluenePeaks = "Num Peaks: 6\n39 120; 51 70; 65 130; 91 999; 92 720; 93 50\n\n";

// A new record belongs at the end, or the IDs of the others shift. Benzene and Benzene-D6 share
// the first block of their InChIKeys and differ in the second, which makes them equivalents when
// isotopes are allowed for.
const std::string mainLibrary =
    "Name: Toluene\nSynon: Methylbenzene\nSynon: Toluol\nRetention_index: SemiStdNP=763/5/20\n" + toluene +
    toluenePeaks +
    "Name: benzene\nFormula: C6H6\nMW: 78\nCAS#: 71-43-2\nSMILES: c1ccccc1\nSynon: Benzol\n"
    "InChIKey: UHOVQNZJYSORNB-UHFFFAOYSA-N\n"
    "Num Peaks: 5\n39 100; 51 220; 52 190; 77 280; 78 999\n\n"
    "Name: \xE0-Pinene\nFormula: C10H16\nMW: 136\nNum Peaks: 6\n39 200; 77 300; 91 400; 92 350; 93 999; 136 80\n\n"
    "Name: p-Xylene\nFormula: C8H10\nMW: 106\nCAS#: 106-42-3\nSMILES: Cc1ccc(C)cc1\n"
    "Num Peaks: 6\n39 90; 51 100; 65 70; 91 999; 105 280; 106 600\n\n"
    "Name: Benzene-D6\nFormula: C6D6\nMW: 84\nCAS#: 1076-43-3\nInChIKey: UHOVQNZJYSORNB-MZWXYZOWSA-N\n"
    "Num Peaks: 3\n54 200; 82 190; 84 999\n\n";

// The ion mode follows from the last character of the precursor: [M+Na]+ gives P, [M-H]- gives N.
std::string Tandem(const char* instrument, const char* energy, const char* precursor = "[M+H]+") {
    return fmt::format(
        "Name: Caffeine\nFormula: C8H10N4O2\nMW: 194\nCAS#: 58-08-2\nSpectrum_type: MS2\nPrecursorMZ: 195.0877\n"
        "Precursor_type: {}\nIon_mode: {}\nInstrument_type: {}\nCollision_energy: {}\n"
        "Num Peaks: 3\n110.0713 200\n138.0662 999\n195.0877 500\n\n",
        precursor, std::string_view(precursor).ends_with('+') ? "P" : "N", instrument, energy);
}

}  // namespace

HitListTest::HitListTest() {
    const auto build = [this](const char* name, engine::LibraryKind kind, const std::string& text) {
        // The source file has the same name for all libraries, so each is built before the next
        // text is written.
        engine::BuildLibrary(folder / name, kind, std::array{folder.Write("source.msp", text)});
    };
    build("mainlib", engine::LibraryKind::Main, mainLibrary);
    build("replib", engine::LibraryKind::Replicates,
          "Name: Toluene\n" + toluene + toluenePeaks + "Name: Toluene\n" + toluene + toluenePeaks);
    build("own", engine::LibraryKind::User, "Name: \xE1 unknown\n" + toluene + toluenePeaks);
    build("tandem", engine::LibraryKind::User,
          Tandem("HCD", "NCE=35% 13eV") + Tandem("HCD", "20") + Tandem("HCD", "60") + Tandem("IT/ion trap", "35") +
              Tandem("IT/ion trap", "20") + Tandem("HCD", "20", "[M+Na]+") + Tandem("HCD", "20", "[M-H]-"));
    // An exception, since the fatal assertions of GoogleTest cannot be used in a constructor.
    if (!engine.Startup(FromPath(folder.Path()), FromPath(folder.Path()), Profile(), {})) {
        throw Error("the engine did not start");
    }
    // Tests that want equivalents switch this on themselves; otherwise benzene could gain a second
    // row.
    engine.Settings().structureKey.on = false;
}

// An ID that the library lacks throws here, so tests of absent records change recordNumber
// afterwards.
SpectrumLocator HitListTest::At(const QString& library, int id) const {
    return FindSpectrumById(engine.Libraries(), library, id).value();
}

CSpectrum HitListTest::Spectrum(const QString& library, int id) const {
    return ReadSpectrum(engine, At(library, id)).value();
}

CSearchResult HitListTest::SpectrumResult(const std::vector<SpectrumLocator>& locators, SearchType type) const {
    CSearchResult result{.kind = SearchKind::Spectrum,
                         .query = Spectrum("own", 1),
                         .options = CSearchOptions(),
                         .riSettings = RiSearchSettings(),
                         .inLibraryCount = 123,
                         .hits = locators};
    result.options->type = type;
    // Runs until there is one score per hit, as SetResults needs. Three hits get 900, 800 and 700,
    // with reverse matches of 910, 810 and 710.
    for (int match = 900; result.scores.size() < locators.size(); match -= 100) {
        result.scores.push_back({.match = match, .reverseMatch = match + 10});
    }
    return result;
}

CSearchResult HitListTest::TandemResult() const {
    CSearchResult result{.kind = SearchKind::Name};
    // Relies on negative being the last ID in tandem.
    for (int id = 1; id <= record::negative; ++id) {
        result.hits.push_back(At("tandem", id));
    }
    return result;
}

// Members of a collapsed group do not appear. An empty cell still gets its place between the bars,
// so positions match rows.
QString HitListTest::Column(HitColumn column, CellStyle style) const {
    QStringList cells;
    for (int row = 0; row < hits.RowCount(); ++row) {
        cells << hits.GetCellText(row, column, style);
    }
    return cells.join('|');
}

std::vector<int> HitListTest::Ids() const {
    std::vector<int> ids;
    for (int row = 0; row < hits.RowCount(); ++row) {
        ids.push_back(hits.Groups().Row(row).locator.recordNumber);
    }
    return ids;
}

}  // namespace zarnms::test
