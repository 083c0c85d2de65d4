/*
 * Exercises the engine mostly from outside: a test fills an EngineRequest, passes it to EngineCall
 * with an operation, and checks the returned code, the fields written back and the files left on
 * disk. The helper functions wrap the common requests and feed one another, so a buffer from Read
 * can go to Send, and its structure locator to FormulaAt or Store. The fixture builds four
 * libraries before the engine starts, has the engine create a fifth, and then opens them. Tests
 * address a library by its position and a spectrum by its number, counted from 1 in the order of
 * adding, so the contents set up by the fixture are part of what they expect.
 */
#include <gmock/gmock.h>

#include "base/files.h"
#include "chem/molecule_text.h"
#include "engine/api/owned_spectrum_buffer.h"
#include "engine/api/progress_block.h"
#include "engine/api/request_access.h"
#include "engine/api/result_blocks.h"
#include "engine/api/spectrum_buffer.h"
#include "engine/api/spectrum_conversion.h"
#include "engine/api/store_command.h"
#include "engine/api/structure_conversion.h"
#include "engine/library_builder.h"
#include "engine/running_engine.h"
#include "engine/sample_spectrum.h"
#include "formats/structure_file.h"
#include "support/temp_folder.h"

namespace zarnms::engine {
namespace {

using engineResult::ok;
using test::RequestFor;
using test::SampleSpectrum;
using testing::ElementsAre;

// Positions of the libraries as the engine lists them, used wherever a request or locator names a
// library. `user` must stay last, because `user + 1` gives the number of answers that
// LibrariesWith makes room for.
enum { mainlib, replib, evaluation, tandem, user };
constexpr std::uint32_t ethanolCas = 64175;

// Fetches one spectrum into a buffer of its own. A failed call is recorded with EXPECT, since
// ASSERT works only in functions that return void, and the test then goes on with whatever the
// buffer holds.
OwnedSpectrumBuffer Read(int library, int number, EngineOp op = EngineOp::ReadSpectrum) {
    OwnedSpectrumBuffer buffer;
    // Set to the maximum before the call; afterwards it holds the number found, which is 2 for the
    // ethanol of mainlib.
    buffer->relatedCount = EngineSpectrumBuffer::maxRelated;
    EngineRequest request{};
    request.locator = LocatorOf({library, number});
    request.secondSpectrum = buffer.Get();
    EXPECT_EQ(EngineCall(&request, op), ok);
    return buffer;
}

// Returns the code unchecked, because several tests expect a refusal. The engine also writes into
// the buffer although it is passed as const: after an addition, its Id and structure locator are
// those of the stored spectrum.
int Send(EngineOp op, int library, const OwnedSpectrumBuffer& buffer, int mode = 0) {
    EngineRequest request = RequestFor(library);
    request.spectrum = buffer.Get();
    request.mode = mode;
    return EngineCall(&request, op);
}

/// Empty when the structure cannot be read.
std::string FormulaAt(EngineHitEntry locator) {
    // Two calls share one request: ReadStructure fills `block` from the locator, and
    // ConvertStructure turns that block into text in `formula`.
    EngineStructureBlock block{};
    char formula[128] = {};
    EngineRequest request{};
    request.structureLocator = locator;
    request.structure = &block;
    request.mode = requestMode::convertToFormula;
    request.output = formula;
    request.outputSize = sizeof formula;
    // A failed read is no test failure here, since tests pass locators that lead to no structure
    // and compare the result with "". The zeroed array then yields the empty text.
    if (EngineCall(&request, EngineOp::ReadStructure) == ok) {
        EXPECT_EQ(EngineCall(&request, EngineOp::ConvertStructure), ok);
    }
    return formula;
}

// Asks one question about every library in a single call, which writes one number for each; 0 is
// the answer that puts a library in the result. Answers of 1, 1, 0, 1, 0 would give {evaluation,
// user}.
std::vector<int> LibrariesWith(std::string_view kind, EngineOp op = EngineOp::IndexStatus) {
    std::vector<int> answers(user + 1), libraries;
    EngineRequest request = RequestFor(0, kind);
    request.numbers = answers.data();
    EXPECT_EQ(EngineCall(&request, op), ok);
    for (int library = 0; const int answer : answers) {
        if (answer == 0)
            libraries.push_back(library);
        // Counted for refused libraries too, so that the position stays in step with the answers.
        ++library;
    }
    return libraries;
}

// Reads the evaluation lines stored with a spectrum of the evaluation library, oldest first. The
// result holds strings of its own, as `lines` ends with the function.
std::vector<std::string> History(int number) {
    char lines[1000] = {};
    EngineRequest request{};
    request.locator = LocatorOf({evaluation, number});
    request.textArea = lines;
    request.recordSize = sizeof lines;
    EXPECT_EQ(EngineCall(&request, EngineOp::ReadComment), ok);
    const auto texts = ReadTextList({lines, sizeof lines, request.outputSize});
    return {texts.begin(), texts.end()};
}

class LibraryHandlers : public testing::Test {
protected:
    // The order matters: the four libraries must be on disk before the engine is constructed, and
    // the user library is created through the engine, so the final Open is what gives statuses for
    // all five.
    LibraryHandlers() {
        // The same ethanol goes into mainlib once and into replib twice, which lets a test expect
        // two replicates for it.
        const auto ethanol = SampleSpectrum("Ethanol", "CCO", ethanolCas);
        auto caffeine = SampleSpectrum("Caffeine");
        caffeine.precursorMz = 195.0877;
        caffeine.compoundId = 42;
        caffeine.synonyms = {"Theine", "Guaranine", "Mateine"};
        caffeine.tags.Add(formats::Tag::PrecursorType, "[M+H]+");
        caffeine.tags.Add(formats::Tag::InstrumentType, "HCD");
        // Tests rely on these numbers: Air is 1 and has no structure, ethanol is 2, and its
        // trimethylsilyl derivative is 3.
        BuildLibrary(temp / "mainlib", LibraryKind::Main,
                     std::vector{SampleSpectrum("Air"), ethanol, SampleSpectrum("Ethanol, TMS", "CCO[Si](C)(C)C")});
        BuildLibrary(temp / "replib", LibraryKind::Replicates, std::vector{ethanol, ethanol});
        BuildLibrary(temp / "eval", LibraryKind::Evaluation, std::vector{SampleSpectrum("Unknown", "CCN")});
        BuildLibrary(temp / "msms", LibraryKind::Tandem, std::vector{caffeine});
        engine.emplace(temp.Path(), temp.Path());

        fs::create_directory(temp / "user");
        EngineRequest request = RequestFor(0, (temp / "user").native());
        EXPECT_EQ(EngineCall(&request, EngineOp::CreateLibrary), ok);
        statuses = engine->Open();
    }

    // Declared before the engine so that it is destroyed after it: the folder outlives the engine
    // that works in it.
    test::TempFolder temp;
    std::optional<test::RunningEngine> engine;
    std::vector<int> statuses;
};

TEST_F(LibraryHandlers, TellsWhatEachLibraryCanDo) {
    EXPECT_THAT(statuses, ElementsAre(0, 0, selectionKind::evaluationStatus, selectionKind::tandemStatus, 0));
    EXPECT_THAT(LibrariesWith("0"), ElementsAre(evaluation, user));
    EXPECT_THAT(LibrariesWith("2"), ElementsAre(evaluation, tandem, user));
    EXPECT_THAT(LibrariesWith("20"), ElementsAre(tandem));
    // The spectra decide which kind of run may search a library; the empty one may serve either.
    EXPECT_THAT(LibrariesWith("30"), ElementsAre(tandem));
    EXPECT_THAT(LibrariesWith("31"), ElementsAre(mainlib, replib, evaluation));
    EXPECT_THAT(LibrariesWith("0", EngineOp::IndexStatusExtra), ElementsAre(tandem));

    // No Open follows this removal, so the answer has to reflect the files as they are at the time
    // of the call.
    fs::remove(temp / "eval/exactmw.inu");
    EXPECT_THAT(LibrariesWith("6"), ElementsAre(mainlib, replib, tandem, user));

    fs::remove(temp / "replib/library.db");
    engine->Open();
    EXPECT_THAT(LibrariesWith("10"), testing::SizeIs(4));
}

TEST_F(LibraryHandlers, NewLibrariesHaveTheFilesThatTheProgramLooksFor) {
    // The extension depends on the kind of library: in6 for the main one, inr for replicates, inu
    // for the user's. The user library holds no spectrum yet, so its indexes must exist even when
    // empty.
    for (const char* file :
         {"mainlib/exactmw.in6", "mainlib/loss_am0.in6", "mainlib/inchikey.in6", "mainlib/deriv.in6",
          "replib/loss_am0.inr", "replib/inchikey.inr", "replib/deriv.inr", "msms/tree.txt", "user/exactmw.inu",
          "user/peak_em1.dbu", "user/peak_em1.inu", "user/loss_em1.dbu", "user/loss_em1.inu", "user/rivalues.inu",
          "user/alnumnam.inu", "user/alphanam.inu", "user/namesort.dbu"})
        EXPECT_TRUE(fs::exists(temp / file)) << file;
}

TEST_F(LibraryHandlers, DeletesUserLibrariesOnly) {
    EngineRequest request = RequestFor(mainlib);
    EXPECT_EQ(EngineCall(&request, EngineOp::DeleteLibrary), engineResult::readOnly);
    request = RequestFor(user);
    EXPECT_EQ(EngineCall(&request, EngineOp::DeleteLibrary), ok);
    EXPECT_FALSE(fs::exists(temp / "user"));
    // Read still works on mainlib, so the failure can only come from the deleted target. The exact
    // code is left open.
    EXPECT_NE(Send(EngineOp::AddSpectrum, user, Read(mainlib, 1)), ok);
}

TEST_F(LibraryHandlers, ACancelledIndexBuildKeepsTheOldFile) {
    const std::string before = ReadFile(temp / "eval/alphanam.inu");
    // Makes the index out of date. Without it, a build that ran to its end could write the same
    // bytes, and the comparison would prove nothing. As `before` was read earlier, the addition
    // itself must leave the file alone too.
    Send(EngineOp::AddSpectrum, evaluation, Read(mainlib, 1));
    EngineRequest request = RequestFor(evaluation);
    // The unary plus turns the lambda into a plain function pointer. It asks for cancellation at
    // the first report of progress.
    request.progress = +[](EngineProgress* progress) { progress->cancel = 1; };
    EXPECT_EQ(EngineCall(&request, EngineOp::BuildNameIndex), engineResult::cancelled);
    EXPECT_EQ(ReadFile(temp / "eval/alphanam.inu"), before);
}

TEST_F(LibraryHandlers, ReadsSpectraWithTheirReplicatesAndFilterCodes) {
    const auto ethanol = Read(mainlib, 2);
    EXPECT_THAT(std::vector(ethanol->related, ethanol->related + ethanol->relatedCount),
                ElementsAre(LocatorOf({replib, 1}), LocatorOf({replib, 2})));
    EXPECT_EQ(FormulaAt(ethanol->structureLocator), "C2H6O");

    const auto caffeine = Read(tandem, 1, EngineOp::ReadSpectrumForMatch);
    EXPECT_EQ(caffeine->texts.count, 3);
    // The list is read with engineBytes[0] as its third value, not with texts.count, and must
    // include an entry made from the instrument type HCD that the fixture set.
    EXPECT_THAT(ReadTextList({caffeine->texts.data, caffeine->texts.size, caffeine->engineBytes[0]}),
                testing::Contains("$:06HCD"));
    EXPECT_EQ(caffeine->matchValue, 0x2003);
    EXPECT_EQ(caffeine->matchCode, 4);
}

TEST_F(LibraryHandlers, AnEditedSpectrumKeepsItsNumberAndItsStructure) {
    ASSERT_EQ(Send(EngineOp::AddSpectrum, user, Read(mainlib, 2)), ok);
    EXPECT_EQ(Send(EngineOp::AddSpectrum, mainlib, Read(user, 1)), engineResult::readOnly);

    const auto edited = Read(user, 1);
    SetFieldText(edited->name, "Alcohol");
    ASSERT_EQ(Send(EngineOp::AddSpectrum, user, edited, requestMode::replacing), ok);
    EXPECT_EQ(edited->Id(), 1);
    EXPECT_STREQ(Read(user, 1)->name, "Alcohol");
    // The copy from mainlib has its structure in the user library, and a replacement that changes
    // only the name must leave it there.
    EXPECT_EQ(Read(user, 1)->structureLocator.kind, storeCode::userLibrary);
    EXPECT_EQ(FormulaAt(Read(user, 1)->structureLocator), "C2H6O");

    ASSERT_EQ(Send(EngineOp::DeleteSpectrum, user, edited), ok);
    // The buffer still carries number 1, which is now deleted, so there is nothing to replace. A
    // plain addition of the same buffer succeeds but gets number 2: the freed number is not given
    // out again.
    EXPECT_EQ(Send(EngineOp::AddSpectrum, user, edited, requestMode::replacing), engineResult::notFound);
    ASSERT_EQ(Send(EngineOp::AddSpectrum, user, edited), ok);
    EXPECT_EQ(edited->Id(), 2);
}

TEST_F(LibraryHandlers, EachSpectrumGetsTheStructureOfItsOwnSmiles) {
    // Repeated texts, as the spectra of one compound follow each other in a file, between others and one that is no
    // structure.
    const std::pair<const char*, const char*> added[] = {{"CCO", "C2H6O"},  {"CCO", "C2H6O"}, {"C1CC", ""},
                                                         {"CCCO", "C3H8O"}, {"C1CC", ""},     {"CCO", "C2H6O"}};
    // The SMILES text serves as the name as well. "C1CC" opens a ring that it never closes, so it
    // gives no structure and an empty formula, yet the spectrum itself must still be stored. The
    // formula is checked through the locator written back and again on the spectrum as read from
    // the library.
    for (const auto& [smiles, formula] : added) {
        const OwnedSpectrumBuffer buffer;
        WriteSpectrumBuffer(SampleSpectrum(smiles, smiles), *buffer);
        ASSERT_EQ(Send(EngineOp::AddSpectrum, user, buffer), ok);
        EXPECT_EQ(FormulaAt(buffer->structureLocator), formula) << smiles << " as spectrum " << buffer->Id();
        EXPECT_EQ(ReadSpectrumBuffer(*Read(user, buffer->Id())).formula, formula);
    }
    // Drawn as a structure of its own would be.
    const Library library(temp / "user");
    // The spectra added with "CCO", the last of them after other structures had come between.
    for (const int number : {1, 2, 6}) {
        EXPECT_EQ(library.ReadStructure(library.StructureOf(number)).value().molBlock,
                  chem::WriteMolText(chem::MoleculeFromSmiles("CCO")));
    }
}

TEST_F(LibraryHandlers, IndexingRetentionIndexesSettlesTheirColumn) {
    auto spectrum = SampleSpectrum("Decanal", "CCCCCCCCCC=O");
    spectrum.retentionIndexes = {{formats::ColumnType::Unspecified, 1206}};
    const OwnedSpectrumBuffer buffer;
    WriteSpectrumBuffer(spectrum, *buffer);
    ASSERT_EQ(Send(EngineOp::AddSpectrum, user, buffer), ok);
    EngineRequest request = RequestFor(user);
    // The value was stored with an unspecified column. Indexing with this option has to write the
    // column type into the spectrum, seen below as 'P', without losing its structure.
    request.options.riBits = EngineSearchOptions::RiBit::standardPolar;
    ASSERT_EQ(EngineCall(&request, EngineOp::IndexRetentionIndex), ok);
    EXPECT_EQ(Read(user, 1)->retentionIndexes.columnTypes[0], 'P');
    EXPECT_EQ(FormulaAt(Read(user, 1)->structureLocator), "C10H20O");
}

TEST_F(LibraryHandlers, EvaluationsAccumulate) {
    using namespace std::string_literals;
    // Each round stores the spectrum with its new line, then sends ReplaceSpectrum both that copy
    // and the old state with its earlier history. In the first round the history is empty and the
    // count 0; in the second it holds the "Hold" line and the count is 1.
    for (const std::string& line : {"Hold\t1\tme\t"s, "Accept\t2\tme\tfine"s}) {
        auto old = Read(evaluation, 1);
        const auto earlier = History(1);
        // Only earlier[0] is passed on, which suffices because two rounds leave at most one
        // earlier line here. A third line in the loop would make the count 2 and need both texts
        // joined.
        old.SetSecondTexts(earlier.empty() ? "" : earlier[0] + '\0', static_cast<int>(earlier.size()));
        auto copy = Read(evaluation, 1);
        copy.SetSecondTexts(line + '\0', 1);
        ASSERT_EQ(Send(EngineOp::AddSpectrum, evaluation, copy, requestMode::replacing), ok);
        EngineRequest request{};
        request.spectrum = copy.Get();
        request.secondSpectrum = old.Get();
        ASSERT_EQ(EngineCall(&request, EngineOp::ReplaceSpectrum), ok);
    }

    auto linked = Read(evaluation, 1);
    // The s suffix keeps the '\0' inside the string; a plain literal would be cut off there.
    linked.SetSecondTexts("Accept\t3\tyou\tlinked\0"s, 0);
    // The tandem library has a single spectrum, so number 9 leads nowhere. The refused call must
    // add nothing to the history, which is why exactly three lines are expected below.
    EngineHitEntry target = LocatorOf({tandem, 9});
    EngineRequest request{};
    request.spectrum = linked.Get();
    request.hits = &target;
    EXPECT_EQ(EngineCall(&request, EngineOp::StoreSearchSpectrum), engineResult::storeTargetUnreadable);
    target.number = 1;
    ASSERT_EQ(EngineCall(&request, EngineOp::StoreSearchSpectrum), ok);

    EXPECT_THAT(History(1), ElementsAre("Hold\t1\tme\t", "Accept\t2\tme\tfine", "Accept\t3\tyou\tlinked"));
    const auto stored = Read(evaluation, 1);
    // The compound id comes from the caffeine that was linked, whereas the structure remains the
    // evaluated spectrum's own, C2H7N.
    EXPECT_EQ(stored->compoundId, 42);
    EXPECT_EQ(ReadSpectrumBuffer(*stored).tags.Get(formats::Tag::Status), "Accept\t3\tyou\tlinked");
    EXPECT_EQ(FormulaAt(stored->structureLocator), "C2H7N");
}

TEST_F(LibraryHandlers, FindsMainStructuresByCasRegistryAndSpectrumNumber) {
    // A positive number is looked up as a CAS number and a negative one as a spectrum number: "-3"
    // is the third spectrum of mainlib. "-1" names Air, which exists but has no structure, and
    // 50000 belongs to none of the spectra. After a failure the locator must not lead to a
    // structure either.
    for (const auto& [text, formula] : {std::pair{"64175", "C2H6O"}, {"-3", "C5H14OSi"}, {"-1", ""}, {"50000", ""}}) {
        EngineRequest request = RequestFor(mainlib, text);
        EXPECT_EQ(EngineCall(&request, EngineOp::FindStructureNumber) == ok, *formula != '\0') << text;
        EXPECT_EQ(FormulaAt(request.structureLocator), formula) << text;
    }
    EngineRequest request{};
    // The number 2 combined with the structureById flag has to be mapped to an ordinary locator,
    // that of ethanol, the second spectrum.
    request.structureLocator = {static_cast<int>(nameRowId::structureById | 2), storeCode::mainLibrary, mainlib};
    ASSERT_EQ(EngineCall(&request, EngineOp::MapSecondLocator), ok);
    EXPECT_EQ(FormulaAt(request.structureLocator), "C2H6O");
}

TEST_F(LibraryHandlers, ADerivativeComesWithItsPrecursor) {
    // Room for two structures: the precursor is expected in the second block, and its name in the
    // text area.
    std::vector<EngineStructureBlock> blocks(2);
    char name[256] = {};
    EngineRequest request{};
    request.structureLocator = Read(mainlib, 3)->structureLocator;
    request.structure = blocks.data();
    request.textArea = name;
    request.outputSize = sizeof name;
    ASSERT_EQ(EngineCall(&request, EngineOp::ReadHitStructure), ok);
    EXPECT_EQ(request.mode, 1);
    EXPECT_EQ(request.shared.plain.hitStructureValue, 0x40000);
    EXPECT_STREQ(name, "Ethanol");
    EXPECT_EQ(chem::FormulaText(ReadStructureBlock(blocks[1])), "C2H6O");
}

// Sends the command in its text form and returns the locator as the engine left it, which for the
// temporary store tells where the structure went. `file` is needed only when the locator points
// into an opened structure file. A command that cannot be put into text throws at value().
EngineHitEntry Store(EngineHitEntry locator, const StoreCommand& command, void* file = nullptr) {
    EngineRequest request = RequestFor(0, command.Format().value());
    request.structureLocator = locator;
    request.structureFile = file;
    EXPECT_EQ(EngineCall(&request, EngineOp::StoreStructure), ok);
    return request.structureLocator;
}

TEST_F(LibraryHandlers, QuotesInAStoreCommandChangeNothingElse) {
    // The path, name and comment contain quotes, spaces and even something that looks like another
    // option. Reading the file back shows whether one part has spilled into the next.
    const StoreCommand command{(temp / "a\" \"b.mol").native(), "\"x\" \"\"", "5\" tube\" \"/etc/y"};
    Store(Read(mainlib, 2)->structureLocator, command);
    // The same path again adds a second record, and an empty name leaves the title to the
    // spectrum's own name.
    Store(Read(mainlib, 3)->structureLocator, {command.path, "", ""});
    const formats::StructureFile file(command.path);
    ASSERT_EQ(file.Count(), 2);
    EXPECT_EQ(file.Title(0).name, command.name);
    EXPECT_EQ(file.Title(0).comment, command.comment);
    EXPECT_EQ(file.Title(1).name, "Ethanol, TMS");

    EXPECT_EQ(StoreCommand::Parse(*StoreCommand{"p", "n", std::string(600, '"')}.Format())->name, "n");
    // The extra parentheses are needed because the preprocessor would split the macro's argument
    // at the commas within the braces.
    EXPECT_FALSE((StoreCommand{std::string(600, 'p'), "", ""}.Format()));
}

TEST_F(LibraryHandlers, AStructureStoredInAFileFollowsWhateverRecordEndsIt) {
    const EngineHitEntry ethanol = Read(mainlib, 2)->structureLocator;
    const fs::path alone = temp / "alone.sdf";
    Store(ethanol, {alone.native(), "", ""});
    // The record as written to a new file serves as the reference for what must be appended in
    // each case.
    const std::string record = ReadFile(alone);
    const std::string block = "Old\n\n\n  0  0  0  0  0  0  0  0  0  0999 V2000\nM  END";
    // With this many line breaks after it, the end of the last record lies more than 4096 bytes
    // before the end of the file, so looking at a short tail alone would miss it.
    const std::string blankLines(5000, '\n');
    // Each pair is the old content and what must be put between it and the new record. A complete
    // record needs nothing, one whose "$$$$" lacks a line break gets only that, and one without
    // "$$$$" gets the marker, preceded by a line break if its last line is unfinished. A file of
    // blanks holds no record to end.
    const std::pair<std::string, std::string> cases[] = {
        {block + "\n$$$$\n", ""},
        {block + "\n$$$$", "\r\n"},
        {block + "\n$$$$" + blankLines, ""},
        {block + "\n", "$$$$\r\n"},
        {block, "\r\n$$$$\r\n"},
        {block + blankLines, "$$$$\r\n"},
        {" \n\n", ""},
    };
    for (const auto& [old, between] : cases) {
        const fs::path path = temp / "old.sdf";
        WriteFileAtomically(path, old);
        Store(ethanol, {path.native(), "", ""});
        EXPECT_EQ(ReadFile(path), old + between + record)
            << old.substr(old.size() - std::min<std::size_t>(old.size(), 8));
    }
}

TEST_F(LibraryHandlers, StoringStructuresInAFileTakesEachFromItsOwnLibrary) {
    for (const auto& [name, smiles] : {std::pair{"Propanol", "CCCO"}, {"Ethylamine", "CCN"}}) {
        const OwnedSpectrumBuffer buffer;
        WriteSpectrumBuffer(SampleSpectrum(name, smiles), *buffer);
        ASSERT_EQ(Send(EngineOp::AddSpectrum, user, buffer), ok);
    }
    const EngineHitEntry propanol = Read(user, 1)->structureLocator, ethylamine = Read(user, 2)->structureLocator;
    const EngineHitEntry ethanol = Read(mainlib, 2)->structureLocator;
    // Makes sure that the two structures differ only in their library, so that a mix-up by number
    // alone would show as a wrong formula.
    ASSERT_EQ(ethanol.number, propanol.number);
    const std::string path = (temp / "out.sdf").native();
    // Propanol comes twice in a row and again after others, so anything kept from one call to the
    // next must match both the library and the number.
    for (const EngineHitEntry& locator : {propanol, propanol, ethanol, ethylamine, propanol})
        Store(locator, {path, "", ""});
    // A spectrum stored since gives the library another revision.
    ASSERT_EQ(Send(EngineOp::AddSpectrum, user, Read(mainlib, 3)), ok);
    Store(propanol, {path, "", ""});

    const formats::StructureFile file(path);
    std::vector<std::string> records;
    for (std::size_t i = 0; i < file.Count(); ++i)
        records.push_back(file.Title(i).name + ' ' + chem::FormulaText(file.Read(i)));
    EXPECT_THAT(records, ElementsAre("Propanol C3H8O", "Propanol C3H8O", "Ethanol C2H6O", "Ethylamine C2H7N",
                                     "Propanol C3H8O", "Propanol C3H8O"));
}

TEST_F(LibraryHandlers, TheTemporaryStoreCanBeCopiedAndReadAsAFile) {
    // The leftover file must be discarded: if its record counted, the second structure stored
    // below would get number 3 instead of 2.
    temp.Write("ustruc32.dbt", "left by a crash\n\n\n$$$$\n");
    Store(Read(mainlib, 2)->structureLocator, {});
    const EngineHitEntry held = Store(Read(evaluation, 1)->structureLocator, {});
    EXPECT_EQ(held, (EngineHitEntry{2, storeCode::temporary, structureSource::temporary}));
    // Storing what is already in the temporary store adds nothing and returns the same locator.
    EXPECT_EQ(Store(held, {}), held);
    fs::copy(temp / "ustruc32.dbt", temp / "copy.sdf");

    EngineRequest request = RequestFor(0, (temp / "copy.sdf").native());
    ASSERT_EQ(EngineCall(&request, EngineOp::ClearStructureStore), ok);
    // The copy was taken before the clearing, so the structures live on in it while the old
    // locator no longer leads anywhere.
    EXPECT_EQ(FormulaAt(held), "");
    StructureFileHandle handle{};
    request.structureFile = &handle;
    ASSERT_EQ(EngineCall(&request, EngineOp::OpenStructureFile), ok);
    // The copy keeps the order of storing: record 1 is ethanol, record 2 the ethylamine of the
    // evaluation library.
    EXPECT_EQ(FormulaAt(Store({2, storeCode::openFile, structureSource::none}, {}, &handle)), "C2H7N");

    request.structureLocator.number = 1;
    ASSERT_EQ(EngineCall(&request, EngineOp::SaveUserStructure), ok);
    EXPECT_EQ(FormulaAt(request.structureLocator), "C2H6O");
    EXPECT_EQ(EngineCall(&request, EngineOp::CloseStructureFile), ok);
    // The same call succeeded while the file was open; after closing, its records can no longer be
    // reached.
    EXPECT_EQ(EngineCall(&request, EngineOp::SaveUserStructure), engineResult::notFound);
}

TEST_F(LibraryHandlers, ListsAndLocatesALibrarysStructures) {
    for (const char* name : {"Propanol", "Water", "Isopropanol", "Propanone"}) {
        const OwnedSpectrumBuffer buffer;
        WriteSpectrumBuffer(SampleSpectrum(name, "CCCO"), *buffer);
        Send(EngineOp::AddSpectrum, user, buffer);
    }
    ListEntryRow rows[2] = {};
    EngineHitEntry locators[2] = {};
    int positions[2] = {};
    // The fragment matches in upper or lower case and anywhere in a name, so Propanol, Isopropanol
    // and Propanone qualify, as spectra 1, 3 and 4. With room for two, the first call returns the
    // first two.
    EngineRequest request = RequestFor(user, "PROPAN");
    request.output = rows;
    request.entryLocators = locators;
    request.firstScores = positions;
    request.hitCapacity = 2;
    ASSERT_EQ(EngineCall(&request, EngineOp::ListEntries), ok);
    EXPECT_THAT(positions, ElementsAre(1, 3));
    // The request itself remembers where the listing stopped, so it is sent again unchanged. The
    // last match overwrites the first entry of the arrays.
    ASSERT_EQ(EngineCall(&request, EngineOp::ListEntries), ok);
    EXPECT_EQ(request.hitCount, 1);
    EXPECT_STREQ(rows[0].text, "Propanone");

    EngineStructureBlock block{};
    request = RequestFor(user, "Propanone");
    request.structure = &block;
    ASSERT_EQ(EngineCall(&request, EngineOp::ReadFileStructure), ok);
    EXPECT_EQ(request.structureLocator, locators[0]);
    // Counted from 0, as Propanone is the fourth spectrum, unlike the 1 and 3 listed above for the
    // first and the third.
    EXPECT_EQ(request.shared.plain.position, 3);
}

}  // namespace
}  // namespace zarnms::engine
