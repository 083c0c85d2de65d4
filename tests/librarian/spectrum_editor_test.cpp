/*
 * Drives the spectrum editor and the dialogs it opens by the labels a user sees, then compares
 * what reaches the spectrum list, the library folders, the exported files and the logs. A test
 * queues a script with dialogs.Expect for each dialog to come, and then calls Edit or another
 * command that opens them; the scripts run in the order in which they were queued. So a script
 * must stand before the click that opens its dialog, and messages.answers before the step that
 * asks. TakeMessages hands over the messages raised since its last call and empties them, which is
 * why tests call it between steps.
 */
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "base/files.h"
#include "chem/molecule_text.h"
#include "common/engine_client/library_search.h"
#include "common/engine_client/spectrum_texts.h"
#include "common/engine_client/structure_access.h"
#include "common/engine_client/type_ahead.h"
#include "common/spectrum/tagged_fields.h"
#include "engine/library/library.h"
#include "librarian/editor/draft_pictures.h"
#include "librarian/editor/edit_commands.h"
#include "librarian/editor/edit_logs.h"
#include "librarian/editor/field_dialogs.h"
#include "librarian/exchange/export.h"
#include "librarian/libraries/library_operations.h"
#include "librarian_session.h"
#include "support/full_disk.h"

namespace zarnms {
namespace {

using namespace test;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
namespace fs = std::filesystem;

// Index of the answer that agrees to a question. Where a test queues 1 instead, it takes the
// question's other way on, as for Get Struct, where 1 leads to the dialog that attaches a
// structure.
constexpr int yes = 0;

// Fills the three peak fields and presses Return in the abundance field, which puts the peak into
// the list. The annotation is written even when it is empty, so that one left in the field by an
// earlier peak does not go with this one.
void TypePeak(QDialog& editor, const QString& mz, const QString& abundance, const QString& annotation = {}) {
    Enter(editor, "m/z", mz);
    Enter(editor, "Annotation", annotation);
    Enter(editor, "Abund.", abundance);
    QTest::keyClick(&ControlLabelled(editor, "Abund."), Qt::Key_Return);
}

/// What a spectrum is, wherever it is kept.
CSpectrumData Content(const CSpectrum& spectrum) {
    // Taken by value, so that the clearing below leaves the caller's spectrum as it is.
    CSpectrumData content = *spectrum;
    // The locators and the number change when a spectrum is copied or moved, so two records of the
    // same content would differ by them alone.
    content.locator = content.structureLocator = {};
    content.idNumber = 0;
    return content;
}

// Fixture for tests that open the editor on a row of the list, or on newSpectrumRow for a spectrum
// that is yet to be typed. Its Expect helpers queue a script and return at once; their entries
// take effect when the dialog opens.
struct SpectrumEditor : LibrarianSession {
    /// The dialogs that the script opens are to be expected inside it.
    void Edit(int row, DialogDriver::Script script) {
        // Queued first, because EditSpectrum returns when the editor is done. Tests rely on this
        // when a script captures their locals by reference and they read the results after Edit.
        dialogs.Expect(std::move(script));
        EditSpectrum(*bench, row);
    }

    // Queues a script for a dialog of plain fields, which fills in the entries, takes a picture
    // and presses OK. With no entries it just confirms what the dialog offers.
    void ExpectEntries(std::vector<std::pair<QString, QString>> entries, const QString& picture) {
        // Captures by value, since the script runs after this function has returned and its
        // arguments are gone.
        dialogs.Expect([=](QDialog& dialog) {
            for (const auto& [label, text] : entries)
                Enter(dialog, label, text);
            Screenshot(dialog, picture);
            Click(dialog, "OK");
        });
    }

    // Queues a script for the evaluation dialog that also proves the status to be required.
    // Messages raised earlier must have been taken before the dialog opens, because the check at
    // its end accepts the one about the status and no other.
    void ExpectEvaluation(const QString& status, const QString& reason) {
        dialogs.Expect([=, this](QDialog& dialog) {
            Enter(dialog, "Evaluator", "Ada");
            // Pressed with no status chosen. The dialog has to refuse and stay open, or the clicks
            // that follow would find nothing to act on.
            Click(dialog, "OK");
            Click(dialog, status);
            Enter(dialog, "Reason", reason);
            Screenshot(dialog, "evaluation");
            Click(dialog, "OK");
            EXPECT_THAT(TakeMessages(), ElementsAre("Select Status"));
        });
    }

    // Types a whole new spectrum with the irregular input that the editor has to tidy up, and
    // leaves it to the caller to store it. The last peak is still in its fields at the end.
    void TypeAlanine(QDialog& editor) {
        Screenshot(editor, "editor_empty");
        EXPECT_FALSE(ButtonNamed(editor, "Replace").isEnabled());
        // The spaces around the name are to be dropped, as are the blank line and the outer spaces
        // of the synonyms below, which leaves two synonyms.
        Enter(editor, "Name", " β-Alanine ");
        Enter(editor, "CAS Number", "107-95-9");
        Enter(editor, "Synonyms", " 3-Aminopropanoic acid\n\nAbufene ");
        // The line break is stored as a space: "first line second line".
        Enter(editor, "Comments", "first line\nsecond line");
        TypePeak(editor, "90.0550", "500");
        TypePeak(editor, "30.0338", "1", "CH4N");
        // The same m/z as the peak before, but for a trailing zero. It takes that peak's place, so
        // that 30.0338 is stored once, with 999 and CH4N+.
        TypePeak(editor, "30.03380", "999", "CH4N+");
        Screenshot(editor, "editor_rounding");
        // Chosen after the peaks were typed, so their decimals and annotations must have been kept
        // until now, although the spectrum was not yet marked as high resolution.
        Click(editor, "HiRes Spectrum");

        // The text is made from SMILES and gives the molecule no name, which the list of
        // structures shows as "(no name)".
        const auto mol = folder.Write("alanine.mol", chem::WriteMolText(chem::MoleculeFromSmiles("NCCC(=O)O")));
        // The file chooser is answered before the dialog that attaches the structure, so its
        // answer is queued first.
        dialogs.ExpectFile(FromPath(mol));
        dialogs.Expect([](QDialog& dialog) {
            EXPECT_EQ(dialog.findChildren<QListWidget*>().at(1)->currentItem()->text(), "(no name)");
            Click(dialog, "Accept");
        });
        Click(editor, "Get MolFile");
        // Takes the formula from the attached structure. No formula is typed, yet C3H7NO2 is
        // expected in the stored spectrum.
        Click(editor, "From structure");
        ExpectEntries({{"Semi-standard non-polar (e.g. DB-5)", "1234"}, {"Standard polar (e.g. DB-WAX)", "1800"}},
                      "edit_ri");
        Click(editor, "Edit RI");
        ExpectEntries({{"Precursor m/z", "90.055"}, {"Instrument", "Bench 2"}}, "spectrum_info");
        Click(editor, "Additional Info");
        Screenshot(editor, "editor");
        // No Return follows, so this peak stays in the fields. Storing the spectrum must take it
        // along, as a user may well forget to add the last peak.
        Enter(editor, "m/z", "72.0444");
        Enter(editor, "Abund.", "250");
    }
};

// Follows one spectrum through the ways it can be kept. Each stage builds on the one before, so
// the record numbers depend on the order of the steps.
TEST_F(SpectrumEditor, ATypedSpectrumSurvivesStoringRestartReplacingExportAndMoving) {
    Edit(newSpectrumRow, [this](QDialog& editor) {
        TypeAlanine(editor);
        // Names the library in the dialog that Add to Library opens, hence before the click.
        ExpectTarget("mine");
        Click(editor, "Add to Library");
    });
    ASSERT_THAT(TakeMessages(), IsEmpty());
    const CSpectrum typed = Shown();
    EXPECT_EQ(typed.DisplayName(), "β-Alanine");
    EXPECT_EQ(typed->formula, "C3H7NO2");
    // The CAS number is held as a plain number without its hyphens: 107-95-9 becomes 107959.
    EXPECT_EQ(typed->casNumber, 107959);
    EXPECT_EQ(typed->comment, "first line second line");
    EXPECT_THAT(typed->synonyms, ElementsAre("3-Aminopropanoic acid", "Abufene"));
    // Sorted by m/z, though typed in the order 90, 30, 30, 72, and with the digits as they were
    // typed.
    EXPECT_THAT(typed->annotatedPeaks, ElementsAre(AnnotatedPeak{"30.0338", "999", "CH4N+"},
                                                   AnnotatedPeak{"72.0444", "250"}, AnnotatedPeak{"90.0550", "500"}));
    // The semi-standard non-polar value is kept under 'M' and the standard polar one under 'P'.
    EXPECT_THAT(typed->retentionIndexes, ElementsAre(RetentionIndexEntry{'M', 1234}, RetentionIndexEntry{'P', 1800}));
    EXPECT_EQ(GetTaggedField(typed->taggedFields, TaggedField::Instrument), "Bench 2");
    EXPECT_NEAR(typed.PrecursorMz(), 90.055, 1e-4);
    // Follows from the formula C3H7NO2: 36 + 7 × 1.007825 + 14.003074 + 2 × 15.994915 = 89.0477.
    EXPECT_NEAR(typed.ExactMass(), 89.0477, 1e-4);
    EXPECT_EQ(FormulaFromMolecule(typed->molecule).formula, "C3H7NO2");

    // The spectrum is read again after a restart, so that the comparison is with what was stored
    // and not with what the editor left in memory.
    Restart();
    EXPECT_EQ(Content(Read("mine", 1)), Content(typed));
    // The new library has to be in the search order, or the search below could not find the
    // spectrum in it.
    engine->Libraries().SetSearchOrder({"mainlib", "mine"}, SearchKind::Spectrum);
    // A spectrum with a precursor is found by the searches of MS/MS spectra.
    engine->Settings().search.type = SearchType::Tandem;
    EXPECT_EQ(SearchLibrary(*engine, typed).value().hits.at(0), Locate("mine", 1));
    engine->TypeAhead().library = "mine";
    TypeAheadPage page;
    // "Abu" begins a synonym and not the name β-Alanine, so this shows that synonyms can be found
    // by their first letters too.
    ASSERT_TRUE(SearchNamePrefix(engine->Libraries(), engine->TypeAhead(), "Abu", page));
    EXPECT_THAT(page.rows, testing::Contains(testing::Field(&TypeAheadRow::name, "Abufene")));

    List({Locate("mainlib", tolueneId), Locate("mine", 1)});
    Edit(1, [](QDialog& editor) {
        // Replace is off until something is edited. The new name turns it on, and the click after
        // it depends on that.
        EXPECT_FALSE(ButtonNamed(editor, "Replace").isEnabled());
        Enter(editor, "Name", "Renamed");
        Click(editor, "Replace");
    });
    // The expected record differs from the typed one by the name alone, so a replacement that lost
    // or altered another field would show here.
    CSpectrumData renamed = Content(typed);
    renamed.name = "Renamed";
    EXPECT_EQ(Content(Read("mine", 1)), renamed);
    // The spectrum on view and the name in the list must follow the replacement as well, not just
    // the library.
    EXPECT_EQ(Shown(), Read("mine", 1));
    EXPECT_EQ(Names(), "Toluene, Renamed");

    // Exported before the move, while the locator still leads to record 1 of "mine".
    dialogs.ExpectFile(FromPath(folder / "out.msp"));
    ExportSpectra(*bench, SharedState::Locators{Locate("mine", 1)});
    MoveSpectraToLibrary(*bench, std::vector{1}, "userlib");
    // userlib starts with two spectra, so the moved one becomes number 3.
    EXPECT_EQ(Content(Read("userlib", 3)), renamed);
    // A move, unlike a copy, takes the spectrum out of its old library.
    EXPECT_EQ(Count("mine"), 0);

    Import(ReadFile(folder / "out.msp"));
    EXPECT_EQ(FormulaFromMolecule(Shown()->molecule).formula, "C3H7NO2");
    CopySpectraToLibrary(*bench, std::vector{0}, "mine");
    // Number 2, although the library was empty: the number of the spectrum moved away is not given
    // out again.
    const CSpectrum imported = Read("mine", 2);
    EXPECT_EQ(imported->annotatedPeaks, typed->annotatedPeaks);
    EXPECT_EQ(imported->retentionIndexes, typed->retentionIndexes);
    EXPECT_EQ(imported->synonyms, typed->synonyms);
    // A superset is enough, as the spectrum may come back from the file with more fields than were
    // typed.
    EXPECT_THAT(imported->taggedFields, testing::IsSupersetOf(typed->taggedFields));
    EXPECT_EQ(FormulaFromMolecule(imported->molecule).formula, "C3H7NO2");
}

// Sends one edited spectrum through both text formats. It keeps toluene's name and CAS number but
// has another structure, which an import must not swap for the library's.
TEST_F(SpectrumEditor, AnExportComesBackWithItsDecimalsItsNotesAndItsOwnStructure) {
    List({Locate("mainlib", tolueneId)});
    // A ring of seven carbons with the formula C7H8, the same as toluene. The formula alone cannot
    // tell the two apart, so the molecules are compared as well.
    QGuiApplication::clipboard()->setText(FromUtf8(chem::WriteMolText(chem::MoleculeFromSmiles("C1=CC=CC=CC1"))));
    Edit(0, [](QDialog& editor) {
        Click(editor, "HiRes Spectrum");
        // The six decimals must come back digit for digit, and the Greek letter is stored spelled
        // out, as ".alpha.".
        TypePeak(editor, "94.068712", "3", "α");
        Enter(editor, "Comments", "Müller, 5 ± 1 μg");
        Click(editor, "From Clipboard");
        // Emptied first, so that the text found afterwards can have come from To Clipboard alone
        // and not from the structure pasted above.
        QGuiApplication::clipboard()->clear();
        Click(editor, "To Clipboard");
        EXPECT_THAT(QGuiApplication::clipboard()->text(), Says("M  END"));
        Click(editor, "Add to List");
    });
    const CSpectrum typed = Row(0);
    // The Greek letter mu that was typed is stored as the micro sign, while ü and ± stay as they
    // are.
    EXPECT_EQ(typed->comment, "Müller, 5 ± 1 µg");
    EXPECT_THAT(typed->annotatedPeaks, testing::Contains(AnnotatedPeak{"94.068712", "3", ".alpha."}));

    // An import goes to row 0, so each round compares the spectrum just read with the typed one,
    // which is held apart in its own variable.
    for (const char* name : {"out.msp", "out.jdx"}) {
        dialogs.ExpectFile(FromPath(folder / name));
        ExportSpectra(*bench, {&typed->locator, 1});
        Import(ReadFile(folder / name));
        EXPECT_EQ(Row(0)->annotatedPeaks, typed->annotatedPeaks) << name;
        EXPECT_EQ(Row(0)->comment, typed->comment);
        EXPECT_NE(Row(0)->molecule, Read("mainlib", tolueneId)->molecule) << "although it has toluene's CAS number";
        EXPECT_EQ(FormulaFromMolecule(Row(0)->molecule).formula, "C7H8");
    }
    EXPECT_THAT(TakeMessages(), IsEmpty());
}

// The button to the drawing program keeps the wording that users of the program know, "Stucture Editor".
TEST_F(SpectrumEditor, TheStructureIsHandedOnOnlyOnceThereIsOne) {
    // The state of both buttons that pass a structure on, in this order, so that one comparison
    // covers the two.
    const auto offered = [](QDialog& editor) {
        return std::vector{ButtonNamed(editor, "To Clipboard").isEnabled(),
                           ButtonNamed(editor, "Stucture Editor").isEnabled()};
    };
    QGuiApplication::clipboard()->setText(FromUtf8(chem::WriteMolText(chem::MoleculeFromSmiles("CCO"))));
    Edit(newSpectrumRow, [&](QDialog& editor) {
        EXPECT_THAT(offered(editor), ElementsAre(false, false));
        Click(editor, "From Clipboard");
        EXPECT_THAT(offered(editor), ElementsAre(true, true));
        // An attached structure counts as a change, so Cancel asks even though no field was typed
        // in.
        messages.answers = {yes};
        Click(editor, "Cancel");
    });
    EXPECT_THAT(TakeMessages(), ElementsAre(Says("Discard the changes?")));
}

// The title bar's close button and a program that is asked to end close the editor as close() does; Cancel, beside
// the buttons that store, is as easily pressed by mistake.
TEST_F(SpectrumEditor, EscapeAndClosingAskBeforeTheyDiscardWhatWasTyped) {
    // Two questions for each edited spectrum: the first is not agreed to and leaves the editor
    // open, the second is answered with yes and closes it.
    const auto asked = ElementsAre(Says("Discard the changes?"), Says("Discard the changes?"));
    const std::pair<const char*, std::function<void(QDialog&)>> ways[] = {
        {"Escape", [](QDialog& editor) { QTest::keyClick(&editor, Qt::Key_Escape); }},
        {"close", [](QDialog& editor) { editor.close(); }},
        {"Cancel", [](QDialog& editor) { Click(editor, "Cancel"); }},
    };
    // Each way of leaving goes through the same three cases: nothing typed, a peak half typed, and
    // an edited field of a library spectrum.
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        Edit(newSpectrumRow, [&](QDialog& editor) {
            leave(editor);
            EXPECT_FALSE(editor.isVisible()) << "nothing was typed";
        });
        EXPECT_THAT(TakeMessages(), IsEmpty());

        Edit(newSpectrumRow, [&](QDialog& editor) {
            // An m/z without an abundance is no peak yet and is not in the list, but it is lost on
            // closing all the same, so it has to bring up the question.
            Enter(editor, "m/z", "43");
            // No answer is queued here, and the question then has to leave the editor open.
            leave(editor);
            EXPECT_TRUE(editor.isVisible());
            messages.answers = {yes};
            leave(editor);
            EXPECT_FALSE(editor.isVisible());
        });
        EXPECT_THAT(TakeMessages(), asked);

        List({Locate("mainlib", tolueneId)});
        Edit(0, [&](QDialog& editor) {
            Enter(editor, "Name", "Renamed");
            // Stands for pressing Enter at the question. The button that Enter takes must be the
            // one that keeps the text.
            messages.answers = {test::MessageRecorder::enter};
            leave(editor);
            EXPECT_TRUE(editor.isVisible()) << "an edited field is kept as a typed peak is, also by Enter";
            messages.answers = {yes};
            leave(editor);
            EXPECT_FALSE(editor.isVisible());
        });
        EXPECT_THAT(TakeMessages(), asked);
    }
}

// The InChIKey tells which hits are one compound, so a key that described the structure replaced would be wrong. One
// that a file gave without a structure names the compound, and stays when a drawing is attached.
TEST_F(SpectrumEditor, AReplacedStructureTakesItsInchiKeyAlong) {
    constexpr std::string_view ethanolKey = "LFQSCWFLJHTTHZ-UHFFFAOYSA-N";
    // Each case pairs the structure line of the imported text with the InChIKey expected after
    // another structure is attached: none where the key belonged to a structure, the same key
    // where it came alone.
    const std::pair<std::string, QString> cases[] = {
        {"SMILES: CCO\n", ""},
        {"", FromUtf8(ethanolKey)},
    };
    ASSERT_TRUE(CreateLibrary(*engine, "mine"));
    for (const auto& [structure, key] : cases) {
        SCOPED_TRACE(structure);
        Import("Name: Ethanol\n" + structure + "InChIKey: " + std::string(ethanolKey) +
               "\nNum Peaks: 2\n31 999\n45 300\n");
        CopySpectraToLibrary(*bench, std::vector{0}, "mine");
        // Spectra are added at the end and none is deleted here, so the count is also the number
        // of the one just copied.
        const int id = Count("mine");
        // Makes sure that the key got into the library at all. Without this the case that expects
        // an empty key would pass for the wrong reason.
        ASSERT_EQ(GetInChIKey(Read("mine", id)->taggedFields), FromUtf8(ethanolKey));

        List({Locate("mine", id)});
        // Methanol, CH4O, can be told from ethanol by its formula, which shows that the structure
        // was really replaced.
        QGuiApplication::clipboard()->setText(FromUtf8(chem::WriteMolText(chem::MoleculeFromSmiles("CO"))));
        Edit(0, [](QDialog& editor) {
            Click(editor, "From Clipboard");
            Click(editor, "Replace");
        });
        const CSpectrum replaced = Read("mine", id);
        EXPECT_EQ(FormulaFromMolecule(replaced->molecule).formula, "CH4O");
        EXPECT_EQ(GetInChIKey(replaced->taggedFields), key);
        // The SMILES text described the structure that is gone, so it must not stay beside the new
        // one.
        EXPECT_EQ(GetTaggedField(replaced->taggedFields, TaggedField::Smiles), "");

        // As the plot's Attach Clipboard Structure gives it to a spectrum that the program holds.
        CSpectrum held = Row(1);
        ASSERT_TRUE(AttachClipboardStructure(*bench, held));
        EXPECT_EQ(GetInChIKey(held->taggedFields), key);
    }
}

// Attaches a structure from a file with more records than the dialog lists at a time.
TEST_F(SpectrumEditor, NextWalksAStructureFileInBlocksAndWrapsAround) {
    const std::string mol = chem::WriteMolText(chem::MoleculeFromSmiles("CCO"));
    std::string records;
    // Each record gets its number as its title: the text from the first line break on is kept, and
    // what stood before it is replaced. "$$$$" ends a record of an SD file.
    for (int number = 1; number <= 200; ++number)
        records += std::to_string(number) + mol.substr(mol.find('\n')) + "$$$$\n";
    Edit(newSpectrumRow, [&](QDialog& editor) {
        const QString file = FromPath(folder.Write("many.sdf", records));
        dialogs.Expect([&](QDialog& chooser) {
            // The script runs for the chooser, but its parent is the dialog behind it, which must
            // already be on the screen.
            QWidget* attaching = chooser.parentWidget();
            ASSERT_TRUE(attaching && attaching->isVisible()) << "the file is chosen over the dialog that wants it";
            EXPECT_EQ(attaching->window()->windowTitle(), "Attach Structure to User Spectrum");
            Screenshot(*attaching->window(), "attach_structure_choosing_file");
            // The name goes straight into the line edit of Qt's own file dialog, which has this
            // object name.
            chooser.findChild<QLineEdit*>("fileNameEdit")->setText(file);
            chooser.accept();
        });
        dialogs.Expect([](QDialog& dialog) {
            // With 200 records in blocks of 100, the first Next shows 101 to 200, the second wraps
            // round to 1 and the third is at 101 again. The first record of the block is the
            // selected one.
            for (const char* first : {"101", "1", "101"}) {
                Click(dialog, "Next");
                EXPECT_EQ(dialog.findChildren<QListWidget*>().at(1)->currentItem()->text(), first);
            }
            Click(dialog, "Accept");
        });
        Click(editor, "Get MolFile");
        Enter(editor, "Name", "Ethanol");
        Click(editor, "Add to List");
    });
    // Record 101 was accepted; the title it was given and its place in the file are the same
    // number.
    EXPECT_EQ(GetStructureText(Row(0)->structureLocator), "101");
}

// The dialog gives its first field the focus as the Tab key does, which selects the whole text.
TEST_F(SpectrumEditor, ALongNameOpensSelectedWithItsBeginningInSight) {
    const QString name =
        "{4-[({2-[3-Fluoro-4-(trifluoromethyl)phenyl]-4-methyl-1,3-thiazol-5-yl}methyl)sulfanyl]-2-"
        "methylphenoxy}acetic acid";
    Import("Name: " + name.toStdString() + "\nNum Peaks: 1\n138.0145 999\n");
    Edit(0, [&name](QDialog& editor) {
        // A cast to a reference throws if the control is of another type, so a changed dialog
        // fails here rather than through a null pointer.
        auto& edit = dynamic_cast<QLineEdit&>(ControlLabelled(editor, "Name"));
        // The event is made by hand and sent at once, so the result does not depend on whether the
        // window system gives the focus to a test window.
        QFocusEvent tabbedInto(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(&edit, &tabbedInto);
        EXPECT_EQ(edit.selectedText(), name) << "typing replaces it";
        // QLineEdit's own selectAll leaves the cursor at the end, which would scroll the beginning
        // of a long name out of sight. The selection therefore has to run backwards.
        EXPECT_EQ(edit.cursorPosition(), 0);
        Click(editor, "Cancel");
    });
}

// Opens and stores spectra of four kinds without an edit: a library spectrum, one from zarn_msms,
// one with a trace peak and one with a weight but no formula.
TEST_F(SpectrumEditor, WhatIsNotEditedIsStoredAsItWas) {
    List({Locate("mainlib", tolueneId), Locate("zarn_msms", 4)});
    Import("Name: Traces\nNum Peaks: 3\n40 0; 41 1; 43 999\n");
    // A weight without a formula contradicts nothing, and is kept without a question.
    Import("Name: Unknown 150\nMW: 150\nNum Peaks: 2\n135 999; 150 400\n");
    // The list holds four spectra. Each round opens the last one, row 3, whose copy goes to row 0
    // and pushes the original to row 4, where it is removed. After four rounds each has had its
    // turn.
    for (int count = 0; count < 4; ++count) {
        const CSpectrum original = Row(3);
        Edit(3, [](QDialog& editor) { Click(editor, "Add to List"); });
        EXPECT_EQ(Content(Row(0)), Content(original)) << original->name.toStdString();
        bench->SpecList().RemoveFromSpecList(std::vector{4});
    }
    EXPECT_THAT(TakeMessages(), IsEmpty());
}

TEST_F(SpectrumEditor, TheLibraryLineNamesTheSourceOfTheSpectrum) {
    List({Locate("mainlib", tolueneId)});
    Import(unknownToluene);
    // Opens the editor on a row, reads the text beside "Library" and leaves again. Nothing is
    // edited, so Cancel asks nothing.
    const auto shownSource = [this](int row) {
        QString shown;
        Edit(row, [&shown](QDialog& editor) {
            shown = dynamic_cast<QLabel&>(ControlLabelled(editor, "Library")).text();
            Click(editor, "Cancel");
        });
        return shown;
    };
    EXPECT_EQ(shownSource(newSpectrumRow), "?");
    EXPECT_EQ(shownSource(0), "Text File");
    EXPECT_EQ(shownSource(1), "mainlib");

    // Where the user's own library stands first, a new spectrum is still in none, and nothing is said of that library.
    for (const char* reference : {"mainlib", "replib"})
        fs::remove_all(folder.Path() / reference);
    // The folders of both reference libraries are gone, and the restart makes the program find its
    // libraries anew.
    Restart();
    // The rest means something only if the user's library has really moved to the first place.
    ASSERT_EQ(engine->Libraries()[0].name, "userlib");
    // The checks stand inside the script and would count for nothing if the editor did not open,
    // so the script leaves a mark that it ran.
    bool isOpened = false;
    Edit(newSpectrumRow, [&isOpened](QDialog& editor) {
        isOpened = true;
        EXPECT_EQ(dynamic_cast<QLabel&>(ControlLabelled(editor, "Library")).text(), "?");
        for (const QLabel* label : editor.findChildren<QLabel*>())
            EXPECT_THAT(label->text().toStdString(), Not(HasSubstr("takes no change")));
        Screenshot(editor, "editor_new_beside_user_library");
        Click(editor, "Cancel");
    });
    EXPECT_TRUE(isOpened);
    EXPECT_THAT(TakeMessages(), IsEmpty());
}

// Replace is greyed for a spectrum that has no place to take, and says why; a library of the user's own that takes no
// change says so beside its name as soon as the editor opens, rather than only refusing the spectrum at the end.
TEST_F(SpectrumEditor, AGreyedReplaceSaysWhyAndALibraryThatTakesNoChangeIsNamedAtOnce) {
    List({Locate("userlib", 1), Locate("mainlib", tolueneId), Locate("userlib", 2)});
    // Makes the library read-only through its flag; the files are left alone. It is turned back on
    // further down, for the last part of the test.
    engine->Libraries()[engine->Libraries().FindByName("userlib")].Set(LibraryFlag::Writable, false);
    struct Case {
        int row;
        const char* tip;
        bool isNoted;
    };
    // One row for each reason why Replace can be off in an edited spectrum. The note beside the
    // library's name is expected for the first alone: a reference library and a new spectrum get
    // the tip and no note.
    const Case cases[] = {{0, "The library userlib takes no change. It is read-only.", true},
                          {1, "reference library", false},
                          {newSpectrumRow, "no place yet", false}};
    for (const Case& greyed : cases) {
        SCOPED_TRACE(greyed.row);
        Edit(greyed.row, [&](QDialog& editor) {
            // Edited first, so that a missing change cannot be the reason why Replace is off.
            Enter(editor, "Name", "Renamed");
            const QAbstractButton& replace = ButtonNamed(editor, "Replace");
            EXPECT_FALSE(replace.isEnabled());
            EXPECT_THAT(replace.toolTip(), Says(greyed.tip));
            const auto labels = editor.findChildren<QLabel*>();
            // Looks at visible labels only, since a hidden one may hold the text without the user
            // seeing it.
            EXPECT_EQ(std::ranges::any_of(labels,
                                          [](const QLabel* label) {
                                              return label->isVisible() && label->text().contains("It is read-only.");
                                          }),
                      greyed.isNoted);
            if (greyed.isNoted)
                Screenshot(editor, "editor_read_only");
            // The name was changed, so closing asks whether to discard it.
            messages.answers = {yes};
            editor.close();
        });
        // Drops the question about the discarded changes, which is no concern of this test.
        TakeMessages();
    }

    engine->Libraries()[engine->Libraries().FindByName("userlib")].Set(LibraryFlag::Writable);
    Edit(2, [](QDialog& editor) {
        // Now the library can be written to, and the one thing missing is an edit. The tip says so
        // until the name is changed.
        EXPECT_THAT(ButtonNamed(editor, "Replace").toolTip(), Says("once the spectrum is edited"));
        Enter(editor, "Name", "Renamed");
        EXPECT_TRUE(ButtonNamed(editor, "Replace").isEnabled());
        Click(editor, "Replace");
    });
    EXPECT_EQ(Read("userlib", 2)->name, "Renamed");
}

TEST_F(SpectrumEditor, TheButtonsStayPutWhenTheEditorWarnsOfWhatWouldBeRounded) {
    List({Locate("mainlib", tolueneId)});
    Edit(0, [](QDialog& editor) {
        // Where the button stands within the editor. Posted events are delivered and the layout is
        // brought up to date first, or the position could be the one from before the warning.
        const auto place = [&editor] {
            QApplication::sendPostedEvents();
            editor.layout()->activate();
            return ButtonNamed(editor, "Additional Info").mapTo(&editor, QPoint());
        };
        const QPoint before = place();
        // An annotated peak in a spectrum that is not marked as high resolution, which brings up
        // the warning.
        TypePeak(editor, "91", "500", "C7H7+");
        const auto labels = editor.findChildren<QLabel*>();
        // The comparison of positions proves something only if the warning has appeared.
        ASSERT_TRUE(std::ranges::any_of(labels, [](const QLabel* label) {
            return label->isVisible() && label->text().startsWith("Decimals, annotations");
        }));
        EXPECT_EQ(place(), before);
        Click(editor, "Add to List");
    });
}

TEST_F(SpectrumEditor, ThePreviewLabelsTypedIonsOfATandemSpectrumAndItsLossesWhenModified) {
    const std::string peaks = "Num Peaks: 1\n91.05 999 \"C7H7+=H2O\"\n";
    // Each head adds one thing to the one before, and with it one kind of label: m/z alone, then
    // the names of the ions once there is a precursor, then the values once the comment lists a
    // modification.
    for (const auto& [head, expected] : {std::pair{"Name: EI\n", LabelOptions{.mz = true}},
                                         {"Name: Ion\nPrecursorMZ: 300.1\n", LabelOptions{.mz = true, .name = true}},
                                         {"Name: Peptide\nPrecursorMZ: 300.1\nComment: Mods=1/0,C,CAM\n",
                                          LabelOptions{.mz = true, .name = true, .value = true}}}) {
        Import(head + peaks);
        EXPECT_EQ(DraftLabels(Row(0)), expected) << head;
    }
}

// Makes storing fail in two ways, by a full disk and by a library folder that is away, and then
// stores the same text after all, from the same editor.
TEST_F(SpectrumEditor, AFailedStoreKeepsTheOldSpectrumAndWhatWasTyped) {
    List({Locate("userlib", 1)});
    const CSpectrum old = Row(0);
    Edit(0, [&](QDialog& editor) {
        Enter(editor, "Name", "Propanone");
        {
            // The disk counts as full until the end of this block, so the three clicks below fail
            // and what follows the block has room again.
            const FullDisk full(100);
            Click(editor, "Replace");
            ExpectTarget("userlib");
            Click(editor, "Add to Library");
            Click(editor, "Add to List");
        }
        // With its folder under another name the library cannot be found, which is another failure
        // than a full disk. The folder is put back before the last attempt.
        std::filesystem::rename(folder / "userlib", folder / "away");
        Click(editor, "Replace");
        std::filesystem::rename(folder / "away", folder / "userlib");
        // One message for each click, in order. Add to List fails in its own way, because the
        // structure could not be saved.
        EXPECT_THAT(TakeMessages(), ElementsAre(Says("cannot add"), Says("cannot add"), Says("cannot save structure"),
                                                Says("cannot add")));
        // None of the failures may have touched the spectrum in the list.
        EXPECT_EQ(Row(0), old);
        ASSERT_TRUE(editor.isVisible());
        Click(editor, "Replace");
    });
    Restart();
    EXPECT_EQ(Read("userlib", 1)->name, "Propanone");
    // Still two: the failed attempts to add have left no record behind.
    EXPECT_EQ(Count("userlib"), 2);
}

// A colleague's program on the shared folder changes or deletes the spectrum while it is being edited here.
TEST_F(SpectrumEditor, WhatAnotherProgramStoredMeanwhileIsReplacedOnlyWhenTheUserAgrees) {
    List({Locate("userlib", 1), Locate("userlib", 2)});
    // A second library object on the same folder plays the other program. What it writes goes past
    // the session's own library.
    engine::Library other(folder / "userlib");
    Edit(0, [&](QDialog& editor) {
        // The other program changes the comment while the editor is open, and the user then
        // changes the synonyms. The two edits are in different fields, and the replacement still
        // has to ask.
        formats::Spectrum theirs = other.Read(1).value();
        theirs.comment = "their note";
        other.Replace(1, theirs);
        Enter(editor, "Synonyms", "Propanone");
        Click(editor, "Replace");
        // No answer is queued, so the question does not lead to a replacement, and the other
        // program's note must still be there.
        EXPECT_THAT(TakeMessages(),
                    ElementsAre(Says("Another program has changed spectrum 1 of the library \"userlib\"")));
        ASSERT_TRUE(editor.isVisible());
        EXPECT_EQ(Read("userlib", 1)->comment, "their note");
        messages.answers = {yes};
        Click(editor, "Replace");
    });
    EXPECT_THAT(TakeMessages(), ElementsAre(Says("Another program has changed")));
    EXPECT_THAT(Read("userlib", 1)->synonyms, ElementsAre("Propanone"));
    // The editor stores its spectrum as a whole. The fields are not merged, so the other program's
    // note goes although the user did not touch the comment.
    EXPECT_EQ(Read("userlib", 1)->comment, "") << "the user chose to replace it";

    Edit(1, [&](QDialog& editor) {
        other.Delete(2);
        Enter(editor, "Name", "Methoxybenzene");
        Click(editor, "Replace");
        // A deleted spectrum is not brought back by Replace. The text stays in the editor and can
        // still be stored as a new spectrum.
        EXPECT_THAT(TakeMessages(),
                    ElementsAre(AllOf(Says("cannot add"), Says("another program deleted it since it was opened"))));
        ASSERT_TRUE(editor.isVisible());
        ExpectTarget("userlib");
        Click(editor, "Add to Library");
    });
    // It gets number 3, not the number 2 of the deleted one.
    EXPECT_EQ(Read("userlib", 3)->name, "Methoxybenzene");
}

TEST_F(SpectrumEditor, BadInputIsRefusedWithItsReason) {
    struct Case {
        const char* label;
        QString text;
        const char* message;
    };
    // Each row is a field, its text and part of the message expected. The last digit of a CAS
    // number checks the others: for 67-64 the sum is 4×1 + 6×2 + 7×3 + 6×4 = 61, so it must be 1,
    // and 67-64-2 is refused. Weight 59 does not fit acetone, C3H6O, which has 58. An m/z of 50
    // within the range fails because its abundance is missing.
    const Case cases[] = {{"Name", " ", "name is required"},
                          {"Name", "水", "Unsupported"},
                          {"Synonyms", "Hünig's base", "Unsupported charactrer(s).\nü"},
                          {"Comments", "水", "Unsupported"},
                          // Pasted, they would split the lines and columns of the files that the texts go to.
                          {"Name", "Benzene\tC6H6", "Unsupported charactrer(s).\nTAB"},
                          {"Name", "Benzene\nC6H6", "Unsupported charactrer(s).\nline break"},
                          {"Name", "Benzene\tC6H6\nC6H6", "Unsupported charactrer(s).\nTAB, line break"},
                          {"Name", QString::fromUtf16(u"Methyl\u2003benzoate"), "Unsupported charactrer(s).\nU+2003"},
                          {"Synonyms", "Benzol\tBenzin", "Unsupported charactrer(s).\nTAB"},
                          {"Comments", "made\x01here", "Unsupported charactrer(s).\nU+0001"},
                          {"Formula", "Xx2", "invalid chemical formula"},
                          {"Mol. Weight", "2001", "1 - 2000"},
                          {"Mol. Weight", "59", "inconsistent"},
                          {"CAS Number", "67-64-2", "Invalid CAS"},
                          {"CAS Number", "unknown", "Invalid CAS"},
                          // Numbers so high stand for the registry number 4 of a compound that has no CAS number.
                          {"CAS Number", "4294967292", "Invalid CAS"},
                          {"Comments", QString(40000, 'x'), "too long"},
                          {"m/z", "0.5", "1 - 2000"},
                          {"m/z", "2001", "1 - 2000"},
                          {"m/z", "50", "must be positive"}};
    List({Locate("userlib", 1)});
    for (const Case& bad : cases) {
        Edit(0, [&](QDialog& editor) {
            Enter(editor, bad.label, bad.text);
            Click(editor, "Add to List");
        });
        // Compares the first message alone. If there was none, value(0) gives an empty text, and
        // the test fails with the field's name instead of reading past the end.
        EXPECT_THAT(TakeMessages().value(0), Says(bad.message)) << bad.label;
    }
    // The peak is typed between two clicks on HiRes Spectrum, so it is entered under one setting
    // and has to meet the limits of the other when the spectrum is to be stored.
    Edit(0, [](QDialog& editor) {
        Click(editor, "HiRes Spectrum");
        TypePeak(editor, "4000", "10");
        Click(editor, "HiRes Spectrum");
        Click(editor, "Replace");
    });
    EXPECT_THAT(TakeMessages(), ElementsAre(Says("1 - 2000")));
    // Nothing was added to the list by the refused attempts, and the spectrum in it has kept its
    // name.
    EXPECT_EQ(Names(), "Acetone");
}

TEST_F(SpectrumEditor, AnEmptiedSpectrumCanBeHeldButNotStored) {
    Import(unknownToluene);
    Edit(0, [](QDialog& editor) {
        // Delete depends on a selection and is off again once the selected peaks are gone.
        EXPECT_FALSE(ButtonNamed(editor, "Delete").isEnabled());
        editor.findChild<QTreeWidget*>()->selectAll();
        Click(editor, "Delete");
        EXPECT_FALSE(ButtonNamed(editor, "Delete").isEnabled());
        // No target is queued, so the missing peaks must be noticed before the editor asks for a
        // library.
        Click(editor, "Add to Library");
        // The spectrum came from a text and is held in the list alone, where one without peaks is
        // allowed. It is replaced in its place, so the count stays 1.
        Click(editor, "Replace");
    });
    EXPECT_THAT(TakeMessages(), ElementsAre(Says("at least one peak")));
    EXPECT_EQ(bench->SpecList()->GetCount(), 1);
    EXPECT_FALSE(Row(0)->HasPeaks());
}

// The list shows a trace peak's abundance as "Tr", which a double click puts into the fields as any other.
TEST_F(SpectrumEditor, ATracePeakCanBeTakenUpAgainAndTyped) {
    Import("Name: Traces\nNum Peaks: 3\n40 0; 41 1; 43 999\n");
    Edit(0, [](QDialog& editor) {
        auto& list = *editor.findChild<QTreeWidget*>();
        list.setCurrentItem(list.topLevelItem(0));
        // Emits the signal of a double click directly, which saves working out where on the screen
        // the item lies.
        emit list.itemDoubleClicked(list.topLevelItem(0), 0);
        EXPECT_EQ(dynamic_cast<QLineEdit&>(ControlLabelled(editor, "Abund.")).text(), "Tr");
        // Return gives the peak back unchanged, so "Tr" must be understood as input and must not
        // end up as a second peak at 40.
        QTest::keyClick(&ControlLabelled(editor, "Abund."), Qt::Key_Return);
        // Lower case is accepted too. A trace is stored as abundance 0, as it was in the imported
        // text.
        TypePeak(editor, "42", "tr");
        Enter(editor, "m/z", "44");
        Enter(editor, "Abund.", "Tr");
        Click(editor, "Add to List");
    });
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_THAT(Row(0)->peaks, ElementsAre(SpectrumPeak{40, 0}, SpectrumPeak{41, 1}, SpectrumPeak{42, 0},
                                           SpectrumPeak{43, 999}, SpectrumPeak{44, 0}));
}

TEST_F(SpectrumEditor, AStructureComesFromTheMainOrAUserLibraryAndCanBeRemoved) {
    List({Locate("userlib", 2)});
    // Presses Get Struct and agrees to its question. What that does depends on the spectrum: below
    // it first removes the structure, and then, for a CAS number that the main library knows,
    // fetches the structure from there.
    const auto getStructure = [this](QDialog& editor) {
        messages.answers = {yes};
        Click(editor, "Get Struct");
        Click(editor, "Replace");
    };
    Edit(0, [&](QDialog& editor) {
        // The other answer opens the dialog that offers the structures of a library.
        messages.answers = {1};
        dialogs.Expect([](QDialog& dialog) {
            EXPECT_EQ(dialog.findChildren<QListWidget*>().at(1)->currentItem()->text(), "Anisole");
            Screenshot(dialog, "attach_structure");
            // "ceto" is found inside "Acetone", so the search need not match from the beginning of
            // a name.
            dialog.findChild<QLineEdit*>()->setText("ceto");
            Click(dialog, "Substring Search");
            Click(dialog, "Accept");
        });
        Click(editor, "Get Struct");
        Click(editor, "Replace");
    });
    EXPECT_EQ(Row(0)->molecule, Read("userlib", 1)->molecule);

    Edit(0, getStructure);
    ASSERT_TRUE(CreateLibrary(*engine, "other"));
    // Copied to a library as well, to show that the structure is gone from the stored record and
    // not just from the one in the list.
    CopySpectraToLibrary(*bench, std::vector{0}, "other");
    EXPECT_FALSE(Row(0)->HasStructure());
    EXPECT_FALSE(Read("other", 1)->HasStructure());

    Edit(0, [&](QDialog& editor) {
        // The CAS number of phenol, whose structure the main library holds.
        Enter(editor, "CAS Number", "108-95-2");
        getStructure(editor);
    });
    EXPECT_EQ(Row(0)->molecule, Read("mainlib", phenolId)->molecule);

    // Drops the messages of the questions above, so that the check for silence below sees only its
    // own.
    TakeMessages();
    Edit(newSpectrumRow, [&](QDialog& editor) {
        Enter(editor, "CAS Number", "4294967292");
        // With no usable CAS number Get Struct asks nothing and goes straight to a file. Both
        // dialogs are turned down, the chooser first and the attaching dialog behind it second.
        for (const char* chooserThenAttaching : {"Open Structure File", "Attach"}) {
            dialogs.Expect([chooserThenAttaching](QDialog& dialog) {
                EXPECT_THAT(dialog.windowTitle().toStdString(), HasSubstr(chooserThenAttaching));
                dialog.reject();
            });
        }
        Click(editor, "Get Struct");
        EXPECT_THAT(TakeMessages(), IsEmpty()) << "no CAS number, and no structure of the main library's compound 4";
        messages.answers = {yes};
        Click(editor, "Cancel");
    });
}

TEST_F(SpectrumEditor, ASearchOfStructureNamesGoesThroughTheSourceChosenInTheList) {
    QGuiApplication::clipboard()->setText(FromUtf8(chem::WriteMolText(chem::MoleculeFromSmiles("CO"))));
    // Confirms the dialog that the command below opens. The structure then stands as "Clipboard
    // #1" in "<temp lib>", a second source to search.
    dialogs.Expect([](QDialog& dialog) { Click(dialog, "OK"); });
    InsertClipboardStructure(*bench);
    List({Locate("userlib", 2)});
    Edit(0, [this](QDialog& editor) {
        messages.answers = {1};
        dialogs.Expect([](QDialog& dialog) {
            QListWidget& sources = *dialog.findChildren<QListWidget*>().at(0);
            QListWidget& structures = *dialog.findChildren<QListWidget*>().at(1);
            EXPECT_EQ(structures.currentItem()->text(), "Anisole");
            // Choosing the source does not change the structures on show by itself; the next
            // search that is carried out does.
            sources.setCurrentItem(sources.findItems("<temp lib>", Qt::MatchExactly).at(0));
            dialog.findChild<QLineEdit*>()->setText("水");
            Click(dialog, "Substring Search");
            // The refused search leaves the list as it was, instead of emptying it.
            EXPECT_EQ(structures.currentItem()->text(), "Anisole") << "what the names cannot hold is not looked for";
            dialog.findChild<QLineEdit*>()->setText("Clip");
            Click(dialog, "Substring Search");
            // A single hit, and none from userlib, shows that the search went to the chosen
            // source.
            ASSERT_EQ(structures.count(), 1);
            EXPECT_EQ(structures.item(0)->text(), "Clipboard #1");
            Click(dialog, "Cancel");
        });
        Click(editor, "Get Struct");
        EXPECT_THAT(TakeMessages(), testing::Contains(Says("Unsupported charactrer(s).\n水")));
        messages.answers = {yes};
        Click(editor, "Cancel");
    });
}

TEST_F(SpectrumEditor, TheRetentionIndexDialogWritesOnlyTheChosenKind) {
    // A value kept as it was keeps its deviation and number of measurements; a changed one has neither.
    struct Case {
        // The field as the dialog gets it, the entries typed over it, and the field after OK. A
        // value may be followed by its deviation and number of measurements, so s=1234/12/5 is
        // 1234 with deviation 12 from 5 measurements.
        const char* before;
        std::vector<std::pair<QString, QString>> typed;
        const char* after;
    };
    // Row by row: an untouched field stays the same; of two values of one kind the later, 1234, is
    // kept; a changed value loses its deviation and count while its neighbour keeps them; u=0
    // stays; u=700 gives way to a=800; and an empty field becomes u=0.
    const Case cases[] = {
        {"$:29s=1234/12 n=1220", {}, "$:29s=1234/12 n=1220"},
        {"$:29s=1000/3 s=1234/12/5 p=1800/4/2", {}, "$:29s=1234/12/5 p=1800/4/2"},
        {"$:29s=1234/12/5 n=1220/3/2", {{"Standard non-polar (e.g. DB-1)", "1225"}}, "$:29s=1234/12/5 n=1225"},
        {"$:29u=0", {}, "$:29u=0"},
        {"$:29u=700 a=800", {}, "$:29a=800"},
        {"", {}, "$:29u=0"},
    };
    for (const Case& test : cases) {
        // The dialog works on this copy and writes its result back into it.
        QString field = test.before;
        ExpectEntries(test.typed, "edit_ri_choice");
        EXPECT_TRUE(RunRetentionIndexDialog(nullptr, field));
        EXPECT_EQ(field, test.after);
    }
    // Nothing is typed, so it is the value already in the field that OK cannot accept: one with a
    // letter, a negative one, one too high and a fraction. The good a=800 does not make up for the
    // bad value beside it.
    for (QString field : {"$:29s=12a", "$:29p=-5 a=800", "$:29n=20000", "$:29s=0.5"}) {
        ExpectEntries({}, "edit_ri_choice");
        EXPECT_FALSE(RunRetentionIndexDialog(nullptr, field));
    }
}

TEST_F(SpectrumEditor, EvaluationsAccumulateWithTheirSpectrum) {
    AddEvaluationLibrary();
    List({Locate("checked", 1), Locate("userlib", 2)});
    // userlib is no evaluation library, so the command refuses before it opens a dialog.
    EXPECT_FALSE(ReplaceSpectrum(*bench, 1));
    EXPECT_THAT(TakeMessages(), ElementsAre(Says("only a spectrum of an evaluation library")));
    // The tab typed in the reason is stored as a space, because tabs separate the columns of the
    // recorded line.
    ExpectEvaluation("Hold", "noisy\ttail");
    EXPECT_TRUE(ReplaceSpectrum(*bench, 0));
    EXPECT_EQ(bench->Evaluator(), "Ada");
    Edit(0, [this](QDialog& editor) {
        Screenshot(editor, "editor_evaluation");
        // Written with a capital, the name still means the library "checked" that the spectrum
        // came from, and adding it there a second time is refused.
        ExpectTarget("Checked");
        Click(editor, "Add to Library");
        EXPECT_EQ(messages.icons.back(), MessageIcon::Warning);
        EXPECT_THAT(TakeMessages(), ElementsAre(Says("Use Replace")));
        ExpectEvaluation("Accept", "fine");
        Click(editor, "Replace");
    });
    // One line for each evaluation, the oldest first. The second did not overwrite the first.
    const QStringList lines = ReadSpectrumComment(Locate("checked", 1));
    ASSERT_EQ(lines.size(), 2);
    // The columns are status, time, evaluator and reason, with the time in the form
    // 2001-02-03-04:05:06.
    EXPECT_THAT(lines[0].toStdString(),
                testing::MatchesRegex("Hold\t[0-9]{4}(-[0-9]{2}){3}(:[0-9]{2}){2}\tAda\tnoisy tail"));
    // The spectrum itself carries the latest evaluation as its status.
    EXPECT_EQ(GetTaggedField(Shown()->taggedFields, TaggedField::Status), lines[1]);

    Edit(1, [this](QDialog& editor) {
        ExpectTarget("checked");
        ExpectEvaluation("Reject", "new");
        Click(editor, "Add to Library");
    });
    // A spectrum added from another library begins its own history with this one evaluation.
    EXPECT_THAT(ReadSpectrumComment(Locate("checked", 3)), ElementsAre(Says("Reject")));
}

// A store that fails keeps the reason typed for its evaluation, which the next try offers again.
TEST_F(SpectrumEditor, AFailedStoreKeepsTheReasonOfItsEvaluation) {
    AddEvaluationLibrary();
    List({Locate("checked", 1)});
    QString offered;
    Edit(0, [&](QDialog& editor) {
        ExpectEvaluation("Hold", "baseline drift");
        {
            // Full for this block only, so the first Replace fails after the evaluation has been
            // typed and the second has room.
            const FullDisk full(100);
            Click(editor, "Replace");
        }
        EXPECT_THAT(TakeMessages(), ElementsAre(Says("cannot add")));
        // Types no reason of its own. It notes the one on offer and confirms it with another
        // status.
        dialogs.Expect([&](QDialog& dialog) {
            offered = dynamic_cast<QLineEdit&>(ControlLabelled(dialog, "Reason")).text();
            Click(dialog, "Accept");
            Click(dialog, "OK");
        });
        Click(editor, "Replace");
    });
    EXPECT_EQ(offered, "baseline drift");
    // One line, not two: the failed attempt has recorded no "Hold", and its reason now stands
    // beside "Accept".
    EXPECT_THAT(ReadSpectrumComment(Locate("checked", 1)),
                ElementsAre(AllOf(Says("Accept\t"), Says("baseline drift"))));
}

// Replace spectrum, which closes no editor of its own, offers again what was chosen and typed when it fails.
TEST_F(SpectrumEditor, AFailedReplacementOffersItsEvaluationAgain) {
    AddEvaluationLibrary();
    List({Locate("checked", 1)});
    // Held in an optional so that a script can free the disk with reset() while the command is
    // still running.
    std::optional<FullDisk> full(std::in_place, 100);
    dialogs.Expect([](QDialog& dialog) {
        Enter(dialog, "Evaluator", "Ada");
        Click(dialog, "Reject");
        Enter(dialog, "Reason", "baseline drift");
        Click(dialog, "OK");
    });
    // Runs when the dialog comes back after the failed attempt, so the message of the failure must
    // have been raised by then.
    dialogs.Expect([&](QDialog& dialog) {
        EXPECT_THAT(TakeMessages(), ElementsAre(Says("cannot add spectrum to library: checked.")));
        EXPECT_EQ(dynamic_cast<QLineEdit&>(ControlLabelled(dialog, "Reason")).text(), "baseline drift");
        EXPECT_TRUE(ButtonNamed(dialog, "Reject").isChecked());
        // Freed before OK, so that this second attempt succeeds with the evaluation as it was
        // offered.
        full.reset();
        Click(dialog, "OK");
    });
    EXPECT_TRUE(ReplaceSpectrum(*bench, 0));
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_THAT(ReadSpectrumComment(Locate("checked", 1)),
                ElementsAre(AllOf(Says("Reject\t"), Says("Ada\tbaseline drift"))));

    // Cancel after a failure gives it up, and the spectrum stays as it was.
    full.emplace(100);
    dialogs.Expect([](QDialog& dialog) {
        Click(dialog, "Accept");
        Enter(dialog, "Reason", "fine");
        Click(dialog, "OK");
    });
    dialogs.Expect([&](QDialog& dialog) {
        full.reset();
        // There would be room again by now, so it is Cancel alone that keeps the evaluation from
        // being stored.
        Click(dialog, "Cancel");
    });
    EXPECT_FALSE(ReplaceSpectrum(*bench, 0));
    EXPECT_THAT(TakeMessages(), ElementsAre(Says("cannot add")));
    // The one line is still that of the earlier evaluation.
    EXPECT_THAT(ReadSpectrumComment(Locate("checked", 1)), ElementsAre(Says("Reject\t")));
}

// An evaluation that could not be recorded would be typed in vain: a library that takes no change says why first.
TEST_F(SpectrumEditor, ANewEvaluationIsAskedForOnlyWhereItCanBeRecorded) {
    AddEvaluationLibrary();
    List({Locate("checked", 1)});
    engine->Libraries()[engine->Libraries().FindByName("checked")].Set(LibraryFlag::Writable, false);
    // No script is queued for a dialog here, as the refusal has to come before the evaluation is
    // asked for.
    EXPECT_FALSE(ReplaceSpectrum(*bench, 0));
    EXPECT_THAT(TakeMessages(),
                ElementsAre(AllOf(Says("cannot add spectrum to library: checked."), Says("It is read-only."))));
    EXPECT_THAT(ReadSpectrumComment(Locate("checked", 1)), IsEmpty());
}

TEST_F(SpectrumEditor, ReviewLogsStayInTheWorkFolderAndReportAFailure) {
    CSpectrum spectrum = Read("mainlib", tolueneId);
    spectrum.MakeUnique().registryNumber = 0;
    // With registry number 0 no dialog is expected, so none is queued. The entries in the logs
    // begin with that number.
    LogSpectrumEdit(*bench, &spectrum);
    spectrum.MakeUnique().registryNumber = 77;
    // The slashes of the evaluator's name become underscores in the name of the log, giving
    // SpectrumEdits__.._x.txt. The file thus stays in the folder and cannot climb out of it.
    ExpectEntries({{"Evaluator", "/../x"}, {"Data Class", "RejectSpectrum"}, {"Reason", "Too Few Peaks"}}, "best_rep");
    LogSpectrumEdit(*bench, &spectrum);
    EXPECT_THAT(ReadFile(folder / "SpectrumEdits__.._x.txt"),
                testing::MatchesRegex("77\t[-:0-9]+\tRejectSpectrum\tToo Few Peaks\r\n"));

    // A log that cannot be written keeps the dialog open with what was typed, to be written once the cause is mended.
    std::filesystem::create_directory(folder / "specedit.txt");
    // The folder standing under the log's name keeps the file from being written, so the first OK
    // fails. Once it is removed the second OK writes the comment that is still in its field.
    dialogs.Expect([&](QDialog& dialog) {
        Enter(dialog, "Comment", "check the tail");
        Click(dialog, "OK");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dynamic_cast<QLineEdit&>(ControlLabelled(dialog, "Comment")).text(), "check the tail");
        std::filesystem::remove(folder / "specedit.txt");
        Click(dialog, "OK");
    });
    LogSpectrumComment(*bench, &spectrum);
    EXPECT_THAT(TakeMessages(), ElementsAre(Says("specedit.txt")));
    // The comment is there once, so the failed attempt has left nothing that the second would
    // repeat.
    EXPECT_EQ(ReadFile(folder / "specedit.txt"), "77\tcheck the tail\r\n");

    // The same obstacle for an evaluator's own log. This time it stays, and Cancel must still be a
    // way out of the dialog, with a single message for the one attempt.
    std::filesystem::create_directory(folder / "SpectrumEdits_Ada.txt");
    dialogs.Expect([&](QDialog& dialog) {
        Enter(dialog, "Evaluator", "Ada");
        Enter(dialog, "Text", "CH3 at 15");
        Click(dialog, "OK");
        EXPECT_TRUE(dialog.isVisible());
        Click(dialog, "Cancel");
    });
    LogSpectrumEdit(*bench, &spectrum);
    EXPECT_THAT(TakeMessages(), ElementsAre(Says("SpectrumEdits_Ada.txt")));
}

}  // namespace
}  // namespace zarnms
