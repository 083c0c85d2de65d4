/*
 * Drives the search options sheet as a user would and checks what it shows, what it refuses and
 * what it leaves in the engine's settings. Most tests hand a list of steps to Edit, which confirms
 * the sheet, or to Expect followed by EditSearchOptions, which cancels it; checks inside the steps
 * see the open sheet, and checks after the call see the stored result. Warnings gather in messages
 * until Reset clears them, so a test that counts them or loops over cases resets first. Settings
 * taken by reference follow later edits, while those taken by value serve as a snapshot to compare
 * with.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <functional>

#include "options/sheet_fixture.h"

namespace zarnms::test {
namespace {

using enum SearchKind;
using testing::HasSubstr;
using Sheet = OptionsTest;

Step IsOn(QString page) {
    return [=](QDialog& sheet) { EXPECT_EQ(ActivePageTitle(sheet), page); };
}

Step IsChecked(QString text, bool checked) {
    return [=](QDialog& dialog) { EXPECT_EQ(ButtonNamed(dialog, text).isChecked(), checked) << text.toStdString(); };
}

/// Types the text a key at a time over what the edit holds.
Step Type(QString label, QString text) {
    return [=](QDialog& dialog) {
        auto& edit = dynamic_cast<QLineEdit&>(ControlLabelled(dialog, label));
        // Selecting first makes the keys replace the old text instead of adding to it. Since the
        // keys arrive singly, an edit with a length limit takes the leading ones and ignores the
        // rest.
        edit.selectAll();
        QTest::keyClicks(&edit, text);
    };
}

/// Pastes the text over what the edit holds.
Step Paste(QString label, QString text) {
    return [=](QDialog& dialog) {
        auto& edit = dynamic_cast<QLineEdit&>(ControlLabelled(dialog, label));
        // The text travels through the application's clipboard, whose former content is lost. It
        // reaches the edit in one piece, so a length limit meets the whole text rather than one
        // character at a time.
        QGuiApplication::clipboard()->setText(text);
        edit.selectAll();
        edit.paste();
    };
}

/// Visits each page and each constraint editor.
void Tour(QDialog& sheet, const QString& name) {
    for (const QString& page : PageTitles(sheet)) {
        Do({Page(page), IsOn(page)})(sheet);
        // Pages other than Constraints get a list with one empty name, so that the inner loop
        // still runs once and takes their screenshot.
        const QStringList editors = page == "Constraints" ? Entries(sheet, page) : QStringList{""};
        for (const QString& editor : editors) {
            if (!editor.isEmpty())
                Constraint(editor)(sheet);
            // The slash of a title such as "MS/MS" is dropped from the screenshot's name, and the
            // blank left by an empty editor name is trimmed: a name followed by " MS/MS " ends in
            // " MSMS".
            Screenshot(sheet, QString(name + ' ' + page + ' ' + editor).remove('/').trimmed());
        }
    }
    // Measured after the pages were shown, so a page that makes the sheet grow counts too.
    EXPECT_LE(sheet.height(), 700);
    EXPECT_LE(sheet.width(), 1100);
    // Going back to the first page also proves that the last one can be left.
    Do({Page(PageTitles(sheet).first()), IsOn(PageTitles(sheet).first())})(sheet);
}

TEST_F(Sheet, DefaultProfileCanLeaveEveryPageInEveryMode) {
    // The expected texts are the page titles joined by blanks and the type entries joined by "|",
    // in the order shown. ProgramMode{3} is held to the same expectations as ProgramMode::Any.
    const struct {
        ProgramMode mode;
        QString pages;
        QString identityTypes;
        QString similarityTypes;
        int constraints;
    } modes[] = {
        {ProgramMode::Ei, "Search Libraries Automation Limits Constraints RI (GC)", "EI Normal|HiRes NoPrecursor",
         "EI Hybrid|EI Simple|EI Neutral Loss", 7},
        {ProgramMode::Tandem, "Search MS/MS Libraries Automation Limits Constraints", "MS/MS|HiRes NoPrecursor",
         "MS/MS in EI|MS/MS Hybrid", 10},
        {ProgramMode::Any, "Search MS/MS Libraries Automation Limits Constraints RI (GC)",
         "EI Normal|MS/MS|HiRes NoPrecursor", "EI Hybrid|EI Simple|EI Neutral Loss|MS/MS in EI|MS/MS Hybrid", 10},
        {ProgramMode{3}, "Search MS/MS Libraries Automation Limits Constraints RI (GC)",
         "EI Normal|MS/MS|HiRes NoPrecursor", "EI Hybrid|EI Simple|EI Neutral Loss|MS/MS in EI|MS/MS Hybrid", 10},
    };
    for (const auto& m : modes) {
        Reset(m.mode);
        for (const SearchKind kind : {Spectrum, Formula, NominalMass, AnyPeaks, Sequential, ExactMass, Precursor}) {
            // The tour is cancelled, so nothing it visits changes the settings for the next kind.
            Expect({[&](QDialog& sheet) { Tour(sheet, Sprintf("mode%d kind%02d", m.mode, kind)); }});
            EditSearchOptions(workbench, kind);
        }
        EXPECT_TRUE(Edit(Spectrum, {Shows("Type", m.identityTypes), Press("Similarity"),
                                    Shows("Type", m.similarityTypes), Page("Constraints"), [&](QDialog& sheet) {
                                        EXPECT_EQ(PageTitles(sheet).join(' '), m.pages);
                                        EXPECT_EQ(Entries(sheet, "Constraints").size(), m.constraints);
                                    }}));
        // Reset emptied the list at the start of this mode, so an empty list here means that no
        // page or editor complained during the tours or the confirmed edit.
        EXPECT_EQ(messages.texts, QStringList());
    }
}

TEST_F(Sheet, CancelKeepsTheOptionsAndBothLibraryOrders) {
    // A copy, not a reference: the comparison below would otherwise hold the settings against
    // themselves.
    const SearchSettings before = engine.Settings();
    // Used twice below, before and after the switch to the structure search, so that both library
    // orders have a change that cancelling must drop.
    const Step include = Do({Select("Available libraries", "userlib"), Press(">> Add >>")});
    // The last step leaves the Constraints page, so whatever the sheet takes over on leaving a
    // page must be undone by the cancel as well.
    Expect({Press("Fast"), Page("Libraries"), include, Set("Spectrum or Structure Search", "Structure search"), include,
            Page("Constraints"), Set("From", "50"), Page("Search")});
    EXPECT_FALSE(EditSearchOptions(workbench, Spectrum));
    EXPECT_EQ(engine.Settings(), before);
    EXPECT_EQ(engine.Libraries().Entries(), installed.Entries());
}

TEST_F(Sheet, RefusesBadInputOnItsPageWithTheFocusOnTheField) {
    // Pressing "In spectrum" unticks it, after which the search type needs a typed precursor
    // value. That makes an empty Value an error.
    const Step hybrid = Do({Press("Similarity"), Press("In spectrum")});
    // Each case brings up a field with setUp, fills it with a bad text and names a part of the
    // expected message. Several texts sit just past a bound: 2001 where 2000 is the highest, 3
    // where the value must be greater than 3, and a list of eleven elements.
    const struct {
        SearchKind kind;
        Step setUp;
        QString field;
        QString text;
        const char* message;
    } cases[] = {
        {Spectrum, hybrid, "Value", "", "This search type requires a Precursor MW value"},
        {Spectrum, hybrid, "Value", "2001", "Please enter value between 1 and 2000"},
        {Spectrum, Do({Set("Type", "MS/MS"), Press("In spectrum")}), "Value", "3", "m/z greater than 3"},
        {Spectrum, Do({Set("Type", "MS/MS"), Press("In spectrum")}), "Value", "1e308", "m/z of at most 1000000"},
        {Spectrum, Page("MS/MS"), "Precursor tolerance", "200000", "between 0.015 and 100000"},
        {Spectrum, Do({Page("MS/MS"), Set("Product ion units", "m/z")}), "Product ion tolerance", "0.00005",
         "between 0.00006 and 500"},
        {Spectrum, Page("Limits"), "Minimum m/z value", "0", "between 1 and 2000"},
        {Spectrum, Do({Page("Limits"), Set("Minimum m/z value", "80"), Set("Maximum m/z", "On")}), "Maximum m/z value",
         "70", "upper m/z limit"},
        {Spectrum, Page("Automation"), "Number of Hits to Print", "1001", "between 0 and 1000"},
        {Sequential, Constraint("Name Fragment"), "Name Fragment", QString(39, 'a'), "too long"},
        {Sequential, Constraint("Tags in Comment"), "Tags, one on each line", QString(1023, 'a'), "too long"},
        {Sequential, Constraint("Tags in Comment"), "Tags, one on each line", "Tag > x", "Tag in Comment format."},
        {Sequential, Constraint("Tags in Comment"), "Tags, one on each line", "Source=水",
         "Unsupported charactrer(s)."},
        {Sequential, Constraint("Tags in Comment"), "Tags, one on each line",
         "Source=a\x1B"
         "b\nCE=20",
         "Unsupported charactrer(s).\nU+001B"},
        {Sequential, Constraint("Name Fragment"), "Name Fragment", "水", "Unsupported charactrer(s).\n水"},
        {Sequential, Constraint("Elements Present"), "Elements", "C Xx", "invalid element: Xx."},
        {Sequential, Constraint("Elements Present"), "Elements", "C H N O S P F Cl Br I Si", "11 elements"},
        {Sequential, Constraint("MS/MS Charge"), "Exact value", "12 ", "Please enter a number."},
        {Sequential, Constraint("Exact Mass"), "Search value", "0", "Enter positive value"},
        {Sequential, Constraint("Exact Mass"), "Gain or loss, formula*", "Qq", "invalid chemical formula: Qq."},
        {NominalMass, Do({}), "Enter Molecular Weight:", "0", "between 1 and 2000"},
        {Formula, Do({}), "Enter Chemical Formula:", "Qq", "invalid chemical formula: Qq."},
        {ExactMass, Do({}), "Uncertainty*", "5 ppm", "Enter positive value or zero"},
        {ExactMass, Set("Select type", "m/z"), "Charge", "0", "Please Enter charge value"},
        {Precursor, Set("Select type", "formula"), "Search value", "", "invalid chemical formula: ."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Clears the messages and the remembered page, on which the cases with an empty setUp
        // depend: their field must be on the page that the sheet opens with.
        Reset();
        Expect({c.setUp, Set(c.field, c.text), [&](QDialog& sheet) {
                    const QString page = ActivePageTitle(sheet);
                    // Turning to another editor first shows that the refusal brings the failing
                    // editor back, not just the page.
                    if (page == "Constraints")
                        Constraint("Peaks")(sheet);
                    QStringList others = PageTitles(sheet);
                    others.removeAll(page);
                    // Tries to leave for the first other page and expects to be still on the old
                    // one.
                    Do({Page(others.first()), IsOn(page)})(sheet);
                    EXPECT_EQ(sheet.focusWidget(), &ControlLabelled(sheet, c.field));
                }});
        EditSearchOptions(workbench, c.kind);
        // Exactly one message also means that cancelling the sheet afterwards does not report the
        // same input a second time.
        EXPECT_EQ(messages.texts.size(), 1);
        EXPECT_THAT(messages.texts.join('\n').toStdString(), HasSubstr(c.message));
    }
}

TEST_F(Sheet, RemembersThePageTheTypesAndTheFormulas) {
    // The formula is typed as "H6C6" and comes back as "C6H6" in the history two edits later. The
    // page on which the sheet is confirmed, Options, is the one the next edit opens with.
    EXPECT_TRUE(Edit(Formula, {IsOn("Constraints"), Set("Enter Chemical Formula:", "H6C6"), Page("Options")}));
    EXPECT_TRUE(Edit(Formula, {IsOn("Options"), Set("Enter Chemical Formula:", "CO")}));
    EXPECT_TRUE(Edit(Formula, {Shows("Enter Chemical Formula:", "CO|C6H6")}));
    EXPECT_EQ(engine.Settings().other.formula, "CO");
    // No formula is refused when the sheet is confirmed, not when a page is left.
    EXPECT_FALSE(Edit(Formula, {Set("Enter Chemical Formula:", " "), Page("Constraints")}));
    EXPECT_EQ(messages.texts, QStringList{"Error: invalid chemical formula: ."});

    // Identity and Similarity each remember their own type. The sheet is confirmed with EI Simple
    // under Similarity, and pressing Identity in the next edit must bring back HiRes NoPrecursor
    // without choosing it again.
    EXPECT_TRUE(Edit(Spectrum, {Set("Type", "HiRes NoPrecursor"), Press("Similarity"), Set("Type", "EI Simple")}));
    EXPECT_TRUE(Edit(Spectrum, {Press("Identity")}));
    EXPECT_EQ(engine.Settings().search.type, SearchType::HighResolution);
}

TEST_F(Sheet, TheFormulaHistoryKeepsTheTenNewest) {
    QStringList typed;
    for (int carbons = 1; carbons <= 12; ++carbons) {
        // The newest formula goes to the front, matching the order of the drop-down list. After
        // twelve rounds the list should run from C12H4 down to C3H4, with C1H4 and C2H4 dropped.
        typed.prepend(QString("C%1H4").arg(carbons));
        EXPECT_TRUE(Edit(Formula, {Set("Enter Chemical Formula:", typed.front())}));
    }
    EXPECT_TRUE(Edit(Formula, {Shows("Enter Chemical Formula:", typed.first(10).join('|'))}));
}

TEST_F(Sheet, TypingReplacesWhatTheSearchLooksFor) {
    // Sends the keys to whatever has the focus and selects nothing itself. The test therefore
    // passes only if the sheet puts the focus on the search field and selects its content, both on
    // opening and after a change of page.
    const auto type = [](QString keys) -> Step {
        return [=](QDialog& sheet) { QTest::keyClicks(sheet.focusWidget(), keys); };
    };
    EXPECT_TRUE(Edit(ExactMass, {type("94.04")}));
    EXPECT_EQ(engine.Settings().exactMass.value, "94.04");
    // Without the selection on the Options page, "78" would be added to "92" instead of replacing
    // it.
    EXPECT_TRUE(Edit(NominalMass, {type("92"), Page("Options"), Shows("Enter Molecular Weight:", "92"), type("78")}));
    EXPECT_EQ(engine.Settings().other.nominalMass, 78);
    EXPECT_TRUE(Edit(Formula, {type("C6H6"), Page("Options"), type("CO")}));
    EXPECT_EQ(engine.Settings().other.formula, "CO");
}

TEST_F(Sheet, TickingAConstraintTurnsToItsEditor) {
    Expect(
        {Page("Constraints"), [](QDialog& sheet) {
             auto& list = static_cast<QListWidget&>(ControlLabelled(sheet, "Constraints"));
             const QListWidgetItem* name = list.findItems("Name Fragment", Qt::MatchExactly).front();
             const QRect row = list.visualItemRect(name);
             // Aims half a row height in from the left edge, where the check box is, and not at
             // the middle of the row as Select does. One click must both tick the row and make it
             // current.
             QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, {row.left() + row.height() / 2, row.center().y()});
             EXPECT_EQ(name->checkState(), Qt::Checked);
             EXPECT_EQ(list.currentItem(), name);
         }});
    EditSearchOptions(workbench, Sequential);
}

// The first press of "In spectrum" unticks it and lets the m/z be typed; ticking it again blanks
// Value but must not forget the number. Under Similarity the value 77 goes to the precursor mass
// instead, so returning to Identity shows 1234.56789 with its digits intact.
TEST_F(Sheet, PrecursorValueKeepsItsDigitsAndItsType) {
    EXPECT_TRUE(
        Edit(Spectrum, {Press("Mass(Da)"), Set("Type", "MS/MS"), Press("In spectrum"), Set("Value", "1234.56789"),
                        Press("In spectrum"), Shows("Value", ""), Press("In spectrum"), Press("Similarity"),
                        Press("In spectrum"), Set("Value", "77"), Press("Identity"), Shows("Value", "1234.56789")}));
    const CSearchOptions& options = engine.Settings().search;
    EXPECT_EQ(options.precursorMz, 1234.56789);
    EXPECT_EQ(options.precursorMass, 77);
    // "Mass(Da)" was pressed before the type became MS/MS, yet the stored presearch must be
    // Default.
    EXPECT_EQ(options.presearch, PresearchMode::Default);
}

// A chemist who searched by EI Hybrid for a typed mass and then turns to MS/MS Hybrid finds the MS/MS types' own
// choice: carried over, the unticked check sent every MS/MS search to the fixed m/z of 100 and found nothing.
TEST_F(Sheet, EachKindOfPrecursorKeepsItsOwnInSpectrum) {
    const auto inSpectrum = [](bool checked) {
        return [checked](QDialog& sheet) { EXPECT_EQ(ButtonNamed(sheet, "In spectrum").isChecked(), checked); };
    };
    ASSERT_TRUE(engine.Settings().search.precursorInSpectrum);
    // Under EI Hybrid the check starts ticked; pressing it unticks it and makes room for the mass
    // 122.
    EXPECT_TRUE(Edit(Spectrum, {Press("Similarity"), Set("Type", "EI Hybrid"), inSpectrum(true), Press("In spectrum"),
                                Set("Value", "122")}));
    // EI Neutral Loss shares the unticked check and the 122 of EI Hybrid, while MS/MS Hybrid shows
    // its own ticked check and an empty value. Switching back and forth must not mix the two.
    EXPECT_TRUE(Edit(Spectrum, {inSpectrum(false), Set("Type", "MS/MS Hybrid"), inSpectrum(true), Shows("Value", ""),
                                Set("Type", "EI Neutral Loss"), inSpectrum(false), Shows("Value", "122"),
                                Set("Type", "MS/MS Hybrid")}));
    const CSearchOptions& options = engine.Settings().search;
    EXPECT_EQ(options.type, SearchType::TandemHybrid);
    EXPECT_TRUE(options.precursorInSpectrum);
    EXPECT_FALSE(options.precursorMassInSpectrum);
    EXPECT_EQ(options.precursorMass, 122);
}

TEST_F(Sheet, AutomationAndHiddenStructureOptionsReachTheRecord) {
    // Starts from the current record and changes just the options expected to differ, so comparing
    // whole records also catches a step that alters something else.
    CSearchOptions expected = engine.Settings().search;
    expected.automaticSearch = expected.automaticReport = expected.returnFocus = expected.applyMaxLength = true;
    expected.printSpectra = expected.printStructure = expected.matchRings = expected.matchClusters = false;
    expected.hitsToPrint = 7;
    expected.maxLength = 300;
    // "Automation" on the opening page and "Automatic Search On" on the Automation page stand for
    // one option: pressing the first must show the second as checked.
    EXPECT_TRUE(
        Edit(Spectrum, {Press("Automation"), Press("Auto Report"), Press("Match Number of Rings"), Page("Automation"),
                        IsChecked("Automatic Search On", true), Press("Return Focus to Caller upon Completion"),
                        Press("Include Spectrum Plot in Report"), Press("Draw Structure in Plots"),
                        Set("Number of Hits to Print", "7"), Press("Apply Maximum Spectrum Length"),
                        Set("Maximum spectrum length", "300")}));
    EXPECT_EQ(engine.Settings().search, expected);

    // With extended options on, the Search page offers "Custom", and choosing it must arrive in
    // the record as weighting 1.
    engine.SetExtendedOptions(true);
    EXPECT_TRUE(
        Edit(Spectrum, {Page("Search"), Press("Custom"), [](QDialog& sheet) { Screenshot(sheet, "extended"); }}));
    EXPECT_EQ(engine.Settings().search.weighting, 1);
}

TEST_F(Sheet, LimitsShowThePercentWithOneDecimal) {
    // The same number is shown in two ways: 12.34 as first displayed, and 12.3 once the unit is
    // Percent.
    engine.Settings().search.minAbundance = 12.34F;
    Expect({Page("Limits"), Shows("Minimum Abundance value", "12.34"), Set("Minimum Abundance", "Percent"),
            Shows("Minimum Abundance value", "12.3")});
    EditSearchOptions(workbench, Spectrum);
}

TEST_F(Sheet, EditsTakeNoMoreCharactersThanTheirValuesNeed) {
    // The show step also makes the choice that goes with the edit, such as "equals to" or "On".
    // For a limit of five digits, typing 1234567 leaves 12345, pasting 7654321 changes nothing,
    // and pasting 76 replaces the content because it fits.
    const struct {
        Step show;
        QString label;
        QString kept;
    } cases[] = {
        {Do({Page("Limits"), Set("Minimum Abundance", "Percent")}), "Minimum Abundance value", "123456"},
        {Do({Page("Limits"), Set("Minimum m/z", "equals to")}), "Minimum m/z value", "12345"},
        {Do({Page("Limits"), Set("Maximum m/z", "On")}), "Maximum m/z value", "12345"},
        {Do({Page("Automation"), Press("Apply Maximum Spectrum Length")}), "Maximum spectrum length", "12345"},
        {Constraint("MW(Nominal Mass)"), "From", "12345"},
        {Constraint("MW(Nominal Mass)"), "To", "12345"},
    };
    // Cut at the limit, a longer number pasted would become another one without a word.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        Expect({c.show, Type(c.label, "1234567"), Shows(c.label, c.kept), Paste(c.label, "7654321"),
                Shows(c.label, c.kept), Paste(c.label, "76"), Shows(c.label, "76")});
        EditSearchOptions(workbench, Spectrum);
    }
}

TEST_F(Sheet, PeakRangesTakeAsManyDigitsAsTheirHighestValue) {
    // In relative mode the first peak is the reference, so one is entered before the bounds of the
    // next are tested. Those later bounds go up to 1000 and need four digits, where an absolute
    // Normal peak stops at 100 and needs three.
    const Step relativeAfterReference =
        Do({Constraint("Peaks"), Press("Relative (1st Peak is Special !)"), Peak("Normal", "m/z", "50", 1, 100)});
    const struct {
        SearchKind kind;
        Step show;
        QString label;
        QString kept;
    } cases[] = {
        {AnyPeaks, Set("Type", "Rank"), "from", "12"},
        {AnyPeaks, Set("Type", "Normal"), "to", "123"},
        {AnyPeaks, Set("Type", "AccurateMZ"), "from", "123"},
        {Sequential, Do({Constraint("Peaks"), Set("Type", "Rank")}), "To", "12"},
        {Sequential, relativeAfterReference, "To", "1234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.label + ' ' + c.kept).toStdString());
        Expect({c.show, Type(c.label, "123456"), Shows(c.label, c.kept), Paste(c.label, "654321"),
                Shows(c.label, c.kept)});
        EditSearchOptions(workbench, c.kind);
    }

    // A wider range from the profile comes back whole, to be refused rather than cut.
    engine.Settings().constraints.peaks = {{77, 0, 1000, PeakType::Normal}};
    engine.Settings().constraints.peaksMode = PeaksMode::Absolute;
    Expect({Constraint("Peaks"), DoubleClickRow(0), Shows("To", "1000")});
    EditSearchOptions(workbench, Sequential);
}

TEST_F(Sheet, PeakHintIsEmptyForTheUpperBoundOfAnAccurateLoss) {
    // Moves the focus to the upper bound and lets the hint follow. Several labels are named
    // "hint", and only those that would be visible with the sheet are compared.
    const auto focusTo = [](bool hinted) -> Step {
        return [=](QDialog& sheet) {
            ControlLabelled(sheet, "to").setFocus();
            QCoreApplication::processEvents();
            for (const QLabel* hint : sheet.findChildren<QLabel*>("hint")) {
                if (hint->isVisibleTo(&sheet)) {
                    EXPECT_EQ(hint->text().startsWith("Enter between 0% and"), hinted) << hint->text().toStdString();
                }
            }
        };
    };
    // Focus events reach a widget only in an active window, so the hints would not follow setFocus
    // without this wait.
    const Step activate = [](QDialog& sheet) { ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet)); };
    Expect({activate, Set("Type", "AccurateLoss"), Set("Value", "43.99"), Set("from", "0"), focusTo(false),
            Set("Type", "AccurateMZ"), Set("Value", "43.99"), Set("from", "0"), focusTo(true)});
    EditSearchOptions(workbench, AnyPeaks);
}

TEST_F(Sheet, MzRangeIsOfferedForEveryAccuratePeakButALossGivenAsANumber) {
    const auto offered = [](bool expected) -> Step {
        return [=](QDialog& sheet) { EXPECT_EQ(ButtonNamed(sheet, "Show m/z range").isEnabled(), expected); };
    };
    // AccurateLoss is taken through number, formula and number again, so that the button is seen
    // to turn on and off with "Given as". The other two accurate types must then enable it once
    // more.
    Expect({Set("Type", "AccurateLoss"), offered(false), Set("Given as", "formula"), offered(true),
            Set("Given as", "loss"), offered(false), Set("Type", "AccurateMZ"), offered(true), Set("Type", "ExactMass"),
            offered(true)});
    EditSearchOptions(workbench, AnyPeaks);
}

TEST_F(Sheet, PeakValueHintAsksForAFormulaWheneverTheValueIsOne) {
    const auto valueHint = [](QString expected) -> Step {
        return [=](QDialog& sheet) {
            // Focusing Type first makes Value gain the focus anew. If Value already had it,
            // setFocus would do nothing and an outdated hint could stay on show.
            for (const char* label : {"Type", "Value"}) {
                ControlLabelled(sheet, label).setFocus();
                QCoreApplication::processEvents();
            }
            QCoreApplication::processEvents();
            for (const QLabel* hint : sheet.findChildren<QLabel*>("hint")) {
                if (hint->isVisibleTo(&sheet)) {
                    EXPECT_EQ(hint->text(), expected);
                }
            }
        };
    };
    const Step activate = [](QDialog& sheet) { ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet)); };
    Expect({activate, Set("Type", "AccurateLoss"), Set("Given as", "formula"), valueHint("Enter chemical formula"),
            Set("Given as", "loss"), valueHint("Enter mass between 1 and 2000"), Set("Type", "AccurateMZ"),
            Set("Given as", "formula"), valueHint("Enter chemical formula")});
    EditSearchOptions(workbench, AnyPeaks);
}

TEST_F(Sheet, EditorsAreCheckedInTheirOwnOrderAndTickTheirRowEvenWhenItIsDisabled) {
    // Both editors hold bad input and Elements Present is filled in first, yet the one message is
    // about the tags: the sheet checks in its own order and stops at the first failure.
    EXPECT_FALSE(Edit(Sequential, {Constraint("Elements Present"), Set("Elements", "C Xx"),
                                   Constraint("Tags in Comment"), Set("Tags, one on each line", "Tag > x")}));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_THAT(messages.texts[0].toStdString(), HasSubstr("Tag in Comment format."));

    Reset();
    // "Use Constraints" stays unticked here, but editing the elements must still tick their row,
    // so elementsActive is stored as true.
    EXPECT_TRUE(Edit(Formula, {Set("Enter Chemical Formula:", "C6H6"), Constraint("Elements Present"),
                               Set("Elements", "C H"), IsChecked("Use Constraints", false)}));
    EXPECT_TRUE(engine.Settings().constraints.elementsActive);
}

TEST_F(Sheet, PickerOrdersLibrariesAndNeedsOneExceptForStructures) {
    // Removes through the keyboard: the row is selected by a click, then a letter key typed on the
    // list takes it out.
    const auto remove = [](QString name) {
        return Do({Select("Included Libs:", name),
                   [](QDialog& sheet) { QTest::keyClick(&ControlLabelled(sheet, "Included Libs:"), Qt::Key_X); }});
    };
    const Step structures = Set("Spectrum or Structure Search", "Structure search");
    // The list starts as mainlib, replib. Adding userlib twice leaves it there once, at the end,
    // and Move Up puts it before replib. The switch to the structure search comes before the
    // removal of mainlib, so the removal touches the structure order alone, which may end up
    // empty.
    EXPECT_TRUE(Edit(
        Spectrum, {Page("Libraries"), Select("Available libraries", "userlib"), Press(">> Add >>"), Press(">> Add >>"),
                   Select("Included Libs:", "userlib"), Press("Move Up"), structures, remove("mainlib")}));
    EXPECT_EQ(engine.Libraries().SearchOrderNames(Spectrum), (QStringList{"mainlib", "userlib", "replib"}));
    EXPECT_TRUE(engine.Libraries().SearchOrder(Structure).empty());

    // With the spectrum list emptied the sheet can still change pages; the refusal comes only when
    // it is confirmed.
    EXPECT_FALSE(Edit(Spectrum, {remove("mainlib"), remove("userlib"), remove("replib"), structures, Page("Search"),
                                 Shows("Available 18 Spectra in 4 Libraries", "mainlib|replib|userlib|zarn_msms")}));
    EXPECT_EQ(messages.texts.value(0), "Error: no libraries were specified.");
}

TEST_F(Sheet, TypingAnyCharacterOnTheLibrariesToSearchRemovesTheChosenOnes) {
    const std::pair<Qt::Key, bool> cases[] = {
        {Qt::Key_M, true},         {Qt::Key_5, true},     {Qt::Key_Minus, true},
        {Qt::Key_Backspace, true}, {Qt::Key_Down, false}, {Qt::Key_Space, false},
    };
    for (const auto& [key, removes] : cases) {
        // Brings mainlib back after a case that removed it, since the next case has to select it
        // again.
        Reset();
        EXPECT_TRUE(Edit(Spectrum, {Page("Libraries"), Select("Included Libs:", "mainlib"), [key](QDialog& sheet) {
                                        QTest::keyClick(&ControlLabelled(sheet, "Included Libs:"), key);
                                    }}));
        // The key counts as removing if mainlib is gone from the confirmed order. Down and Space
        // belong to moving and selecting in the list and must leave it there.
        EXPECT_EQ(!engine.Libraries().SearchOrderNames(Spectrum).contains("mainlib"), removes) << key;
    }
}

TEST_F(Sheet, PickerSaysHowToFillAnEmptyListAndThenHowMuchItHolds) {
    // Gathers the text of the visible labels except those that start with "Available", because the
    // heading of the other list also counts spectra and libraries and could satisfy the check by
    // accident.
    const auto below = [](QString expected) {
        return [=](QDialog& sheet) {
            QStringList texts;
            for (const QLabel* label : sheet.findChildren<QLabel*>())
                if (label->isVisibleTo(&sheet) && !label->text().startsWith("Available"))
                    texts += label->text();
            EXPECT_TRUE(texts.join(" | ").contains(expected)) << texts.join(" | ").toStdString();
        };
    };
    const Step emptied = Do({Select("Included Libs:", "mainlib"), Press("Remove"), Select("Included Libs:", "replib"),
                             Press("Remove"), below("Double-click a library on the left to search it.")});
    // Goes from two libraries to none and then to one. The singular is really tested, because
    // "Library" is not contained in "Libraries".
    Expect({Page("Libraries"), below("Spectra in 2 Libraries"), emptied, Select("Available libraries", "userlib"),
            Press(">> Add >>"), below(" in 1 Library")});
    EditSearchOptions(workbench, Spectrum);
}

TEST_F(Sheet, ConstraintChecksFollowTheEditorsAndExcludeEachOther) {
    const CSearchConstraints& c = engine.Settings().constraints;
    // The bounds are put in order and limited: From 2500 and To 100 are stored as 100 to 2000.
    // Editing them ticks the MW row, and as long as it is ticked the toggle of Exact Mass has no
    // effect.
    EXPECT_TRUE(Edit(
        Sequential, {Set("From", "2500"), Set("To", "100"), IsChecked("Use Constraints", true), Toggle("Exact Mass")}));
    EXPECT_EQ(std::tuple(c.mwActive, c.exactMassActive, c.minMw, c.maxMw), std::tuple(true, false, 100, 2000));
    // Once MW is unticked, Exact Mass can be ticked. The new MW bounds are then stored, but
    // editing them does not tick MW while its rival is active.
    EXPECT_TRUE(Edit(Sequential, {Toggle("MW(Nominal Mass)"), Toggle("Exact Mass"), Constraint("MW(Nominal Mass)"),
                                  Set("From", "300"), Set("To", "400")}));
    EXPECT_EQ(std::tuple(c.mwActive, c.exactMassActive, c.minMw, c.maxMw), std::tuple(false, true, 300, 400));

    // Clear All unticks the name constraint but keeps its text, which is stored in capitals.
    // Elements Value has no entries here, so toggling it must not make it active.
    EXPECT_TRUE(Edit(Formula, {Set("Enter Chemical Formula:", "C6H6"), Set("Name Fragment", "ol"), Press("Clear All"),
                               IsChecked("Use Constraints", false), Toggle("Elements Value")}));
    EXPECT_EQ(c.nameFragment, "OL");
    EXPECT_FALSE(c.nameActive || c.elementCountsActive);
}

// The peptide constraints are set by the profile or a configuration alone; one that acts must be seen and untickable.
TEST_F(Sheet, PeptideConstraintsThatActHaveRowsToUntickThem) {
    Reset(ProgramMode::Tandem);
    CSearchConstraints& c = engine.Settings().constraints;
    c.useInLibrarySearch = c.residues.active = true;
    c.residues.exact = "7";
    Expect({Constraint("Peptide Number of Residues"), [](QDialog& sheet) {
                Screenshot(sheet, "peptide constraints");
                // The first ten rows are the ordinary ones of this mode. One active peptide
                // constraint is enough to list the three peptide rows after them.
                EXPECT_EQ(Entries(sheet, "Constraints").mid(10),
                          (QStringList{"Peptide Sequence", "Peptide Mobile Protons", "Peptide Number of Residues"}));
            }});
    EditSearchOptions(workbench, Spectrum);
    // Unticking the last active constraint also unticks "Use Constraints", while the value 7 stays
    // for later use.
    EXPECT_TRUE(Edit(Spectrum, {Toggle("Peptide Number of Residues"), IsChecked("Use Constraints", false)}));
    EXPECT_FALSE(c.residues.active || c.AppliesTo(Spectrum, ProgramMode::Tandem));
    EXPECT_EQ(c.residues.exact, "7");

    // A letter that the code page lacks would be sent as "?", which stands for any residue.
    c.peptideSequenceActive = true;
    c.peptideSequence = "ACG";
    // The refused edit must name just the offending letter, without the rest of the sequence, and
    // leave the stored one as it was.
    EXPECT_FALSE(Edit(Spectrum, {Constraint("Peptide Sequence"), Set("Peptide Sequence", "A\u0416C\nEHR.")}));
    EXPECT_EQ(messages.texts, QStringList("Unsupported charactrer(s).\n\u0416"));
    EXPECT_EQ(c.peptideSequence, "ACG");
}

// MS/MS in EI searches by nominal peaks, and the TMS mode and the retention index act on it in Tandem mode as well.
TEST_F(Sheet, TmsModeIsShownWhereverItActs) {
    Reset(ProgramMode::Tandem);
    engine.Settings().search.type = SearchType::TandemInEi;
    engine.Settings().search.tmsMode = TmsMode::TmsOnly;
    // The label's own text carries the ampersand of its keyboard shortcut, so it is compared as
    // "T&MS mode", whereas Set below finds the control without it. Counting expects exactly one
    // visible label or none.
    const auto shown = [](bool visible) {
        return [=](QDialog& sheet) {
            const auto labels = sheet.findChildren<QLabel*>();
            EXPECT_EQ(std::ranges::count_if(labels,
                                            [&](const QLabel* label) {
                                                return label->text() == "T&MS mode" && label->isVisibleTo(&sheet);
                                            }),
                      visible ? 1 : 0);
        };
    };
    // Identity hides the control, and the return to Similarity before confirming makes sure that
    // the choice of Off is not lost while it is hidden.
    EXPECT_TRUE(Edit(Spectrum, {shown(true), [](QDialog& sheet) { Screenshot(sheet, "tandem mode ms-ms in ei"); },
                                Set("TMS mode", "Off"), Press("Identity"), shown(false), Press("Similarity")}));
    EXPECT_EQ(engine.Settings().search.tmsMode, TmsMode::Off);
}

TEST_F(Sheet, RelativePeaksKeepTheirReference) {
    // The absolute and the relative list are kept apart: the absolute one ends with "N 50 0 10"
    // after the bound 101 was refused, and the relative one starts empty. Its first peak may be of
    // any of four types, while later ones offer only Normal and Loss.
    const Step relative = Press("Relative (1st Peak is Special !)");
    // Checked while the reference is open for editing: it can be changed, here from 91 to 92, but
    // not deleted, and it keeps its place as the first row.
    const Step cannotDelete = [](QDialog& sheet) { EXPECT_FALSE(ButtonNamed(sheet, "Delete").isEnabled()); };
    EXPECT_TRUE(Edit(
        Sequential,
        {Constraint("Peaks"), Peak("Normal", "m/z", "50", 0, 101), Shows("To", ""), Peak("Normal", "m/z", "50", 0, 10),
         Press("Absolute"), Shows("Rows", "N 50 0 10"), relative, Shows("Rows", ""), Peak("Rank", "m/z", "91", 1, 3),
         Shows("Type", "Normal|Loss"), Peak("Loss", "m/z", "0", 0, 1000), relative, DoubleClickRow(0), cannotDelete,
         Shows("Type", "Normal|Loss|Rank|Maxmass"), Set("m/z", "92"), Press("Accept"),
         Shows("Rows", "R 92 1 3|L 0 0 1000"), [](QDialog& sheet) { Screenshot(sheet, "relative"); }}));
    EXPECT_EQ(engine.Settings().constraints.peaksMode, PeaksMode::Relative);
}

TEST_F(Sheet, ElementCountsAreEditedInPlaceAndCutToTen) {
    // Xx is refused with the first message. The thirteen counts then give twelve rows, since the
    // second 0 is a duplicate and is not listed again; that is why row 5 shows 5 and not 4.
    Steps steps{Constraint("Elements Value"), Set("Element", "Xx"), Press("Add"), Set("Element", "cl")};
    for (const int count : {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
        steps.push_back(Do({Set("than number", QString::number(count)), Press("Add")}));
    steps.push_back(Do({DoubleClickRow(5), Shows("than number", "5")}));
    EXPECT_TRUE(Edit(Sequential, steps));
    const auto& counts = engine.Settings().constraints.elementCounts;
    ASSERT_EQ(counts.size(), 10U);
    // Row 5 is still open in the edits when the sheet is confirmed and does not count as listed.
    // The remaining rows are 0 to 4 and 6 to 11; the first ten of them end with 10, so only 11 is
    // cut. "cl" has become "Cl".
    EXPECT_EQ(counts.back(), (ElementCount{"Cl", CountRelation::Greater, 10}));
    EXPECT_EQ(messages.texts.value(0), "Error: invalid element: Xx.");
    EXPECT_THAT(messages.texts.value(1).toStdString(), HasSubstr("more than 10 individual elements"));
}

// Leaving the page stores the first ten rows after the warning; the others stay listed, so that the user can still
// choose which ten to keep.
TEST_F(Sheet, RowsBeyondTenStayListedWhenThePageIsLeft) {
    const CSearchConstraints& c = engine.Settings().constraints;
    // The row and stored members are functions because each case builds its rows by number and the
    // stored count has to be read after the edit, not when the table is set up.
    const struct {
        QString editor;
        std::function<Step(int)> row;
        std::function<std::size_t()> stored;
        std::string warning;
    } cases[] = {
        {"Peaks", [](int n) { return Peak("Normal", "m/z", QString::number(50 + n), 0, 10); },
         [&c] { return c.peaks.size(); }, "more than 10 peaks"},
        {"Elements Value",
         [](int n) {
             return Do({Set("Element", "C"), Set("than number", QString::number(n)), Press("Add")});
         },
         [&c] { return c.elementCounts.size(); }, "more than 10 individual elements"},
    };
    for (const auto& k : cases) {
        Reset();
        Steps steps{Constraint(k.editor)};
        // Eleven rows, one more than can be stored. Leaving for Options gives the warning, and on
        // return the list must still have eleven, although ten are stored in the end.
        for (int n = 0; n < 11; ++n)
            steps.push_back(k.row(n));
        steps.push_back(Do({Page("Options"), Constraint(k.editor),
                            [](QDialog& sheet) { EXPECT_EQ(Entries(sheet, "Rows").size(), 11); }}));
        EXPECT_TRUE(Edit(Sequential, steps)) << k.editor.toStdString();
        EXPECT_EQ(k.stored(), 10U) << k.editor.toStdString();
        EXPECT_THAT(messages.texts.value(0).toStdString(), HasSubstr(k.warning));
    }
}

TEST_F(Sheet, AnyPeaksCountsAreLive) {
    // No peak has been entered yet, so confirming must be refused.
    EXPECT_FALSE(Edit(AnyPeaks, {Page("Libraries")}));
    EXPECT_THAT(messages.texts.join('\n').toStdString(), HasSubstr("nothing to search"));

    // The last number of a row counts the spectra with that peak, and a tally gives a number of
    // peaks and the spectra that match at least so many. With 3 spectra for 91 and 1 for 92, "1
    // 3|2 1" means that the one with 92 also has 91. Adding replib updates the tallies at once,
    // and opening row 0 for editing takes its peak out of the count.
    EXPECT_TRUE(Edit(
        AnyPeaks,
        {Page("Peak"), Peak("Loss", "Value", "65", 1, 100), Shows("Value", ""), Peak("Normal", "Value", "91", 90, 100),
         Peak("Normal", "Value", "92", 50, 100), Shows("Rows", "N 91 90 100 3|N 92 50 100 1"),
         Shows("Tallies", "1 3|2 1"), Page("Libraries"), Select("Available libraries", "replib"), Press(">> Add >>"),
         Page("Peak"), Shows("Tallies", "1 4|2 2"), DoubleClickRow(0), Shows("Value", "91"), Shows("Tallies", "1 2")}));
    EXPECT_EQ(engine.Settings().anyPeaks.peaksRequired, 1);
}

TEST_F(Sheet, AccuratePeaksAreCountedByTheirPolarity) {
    engine.Libraries().SetSearchOrder({"zarn_msms"}, AnyPeaks);
    // The loss is first entered for positive polarity and finds no spectrum. Reopening and
    // accepting it unchanged must still give 0, which shows that the polarity was kept with the
    // row; changing it to negative finds one.
    EXPECT_TRUE(Edit(
        AnyPeaks, {Set("Type", "AccurateLoss"), Set("Polarity for accurate m/z", " +"),
                   Peak("AccurateLoss", "Value", "43.99", 0, 100), Shows("Tallies", "1 0"), DoubleClickRow(0),
                   Press("Accept"), Shows("Tallies", "1 0"), DoubleClickRow(0), Set("Polarity for accurate m/z", " -"),
                   Press("Accept"), Shows("Tallies", "1 1"), Shows("Rows", "D 43.99, polarity - 0 100 1"),
                   [](QDialog& sheet) { Screenshot(sheet, "accurate loss of one polarity"); }}));
}

TEST_F(Sheet, AnyPeaksReportsARefusedPeakAndKeepsTheLaterOnes) {
    engine.Settings().anyPeaks.peaksRequired = 2;
    for (const char* text : {R"(0 0 100 A 0 0 "abc" "")", "91 90 100 N"})
        engine.Settings().anyPeaks.entries.push_back(AnyPeakEntry::Parse(text).value());
    // One of the two stored entries is reported and left out when the sheet opens, while the one
    // after it is still listed. The value "x" is refused but stays in the edit, so it can be
    // corrected and accepted; with that peak two entries are stored.
    EXPECT_TRUE(Edit(AnyPeaks, {Shows("Rows", "N 91 90 100 3"), Peak("ExactMass", "Value", "x", 0, 100),
                                Shows("Value", "x"), Set("Value", "91.0548"), Set("±", "10"), Press("Accept"),
                                [](QDialog& sheet) { Screenshot(sheet, "accurate"); }}));
    // One message comes from the stored entry and one from the value "x".
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_THAT(messages.texts[0].toStdString(), HasSubstr("\"abc(+)\""));
    EXPECT_EQ(engine.Settings().anyPeaks.entries.size(), 2U);
}

TEST_F(Sheet, EnterLeadsThroughThePeakEditsAndStopsAtABadOne) {
    // Looks up the focus for each entry, so every text goes wherever Return has just led.
    const auto type = [](QString keys) -> Step {
        return [=](QDialog& sheet) {
            QTest::keyClicks(sheet.focusWidget(), keys);
            QTest::keyClick(sheet.focusWidget(), Qt::Key_Return);
        };
    };
    const Step activate = [](QDialog& sheet) { ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet)); };
    // 2001 is above the highest value, so Return must keep the focus there and let 91 replace it.
    // The Return after 100 adds the row without a press of Accept.
    EXPECT_TRUE(Edit(AnyPeaks, {activate, type("2001"), type("91"), type("0"), type("90"), type("100"),
                                Shows("Rows", "N 91 90 100 3")}));
}

}  // namespace
}  // namespace zarnms::test
