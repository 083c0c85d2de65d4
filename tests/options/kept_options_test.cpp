/*
 * Checks that the option dialogs change nothing when they are confirmed untouched, or cancelled
 * after their choices were clicked. The tests put non-default values into the settings or filters,
 * take a copy, drive the dialogs through the fixture and compare the result with that copy.
 * Settings are compared as stored profile text, which names the lines that differ, and in the
 * sheet tests with == as well. The sheet tests also compare the flags and search orders of the
 * libraries, which are kept apart from the settings.
 */
#include <QAbstractButton>

#include "common/options/msms_hit_filter.h"
#include "options/dialogs/comment_fields_dialog.h"
#include "options/dialogs/display_filter_dialogs.h"
#include "options/sheet_fixture.h"
#include "platform/profile.h"

namespace zarnms::test {
namespace {

using enum SearchKind;
using KeptOptions = OptionsTest;

/// The lines of a profile, each after its section.
QStringList Lines(const Profile& profile) {
    // A section header is not output by itself but put in front of each line that follows it, so
    // equal keys of two sections stay distinct: "[A]" and then "x=1" gives "[A]x=1". A blank line,
    // also the empty piece after a final line break, gives the bare "[A]".
    QStringList lines;
    QString section;
    for (const QString& line : QString::fromStdString(profile.ToText()).split("\r\n")) {
        if (line.startsWith('['))
            section = line;
        else
            lines += section + line;
    }
    return lines;
}

QStringList Stored(const SearchSettings& settings) {
    Profile profile;
    settings.SaveToProfile(profile);
    return Lines(profile);
}

/// The stored lines that differ.
QStringList Changed(const SearchSettings& before, const SearchSettings& after) {
    // Lines are matched by their text and not by their position. The result holds only lines of
    // the later settings, with their new values.
    const QStringList was = Stored(before);
    QStringList changed;
    for (const QString& line : Stored(after))
        changed += was.contains(line) ? QStringList() : QStringList{line};
    return changed;
}

/// Each library with its flags and its place in the order of every kind of search.
QStringList Orders(const CLibraryList& libraries) {
    // The flags are printed in hexadecimal and the positions in decimal, so flags of 18 appear as
    // "12:".
    QStringList orders;
    for (const LibraryEntry& entry : libraries.Entries()) {
        QString order = entry.name + Sprintf(" %x:", entry.flags);
        for (const std::int32_t position : entry.searchOrder)
            order += Sprintf(" %d", position);
        orders += order;
    }
    return orders;
}

/// Options that a chemist tuned away from the defaults, each to a value that the sheet takes.
Profile Tuned() {
    // Each value is written just as the settings store it, because the first test looks for the
    // same text among the stored lines; "12.50" in place of "12.5" would not be found.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } values[] = {
        {"Search AnyPeaks Options", "Hitlist size", "37"},
        {"Search Options", "Min Mass", "33"},
        {"Search Options", "Max Mass ON", "1"},
        {"Search Options", "Max Mass", "1234"},
        {"Search Options", "Min Abund ON", "1"},
        {"Search Options", "Min Abund Percent", "125"},
        {"Search Options", "Hits to Print", "7"},
        {"Search Options", "Apply MaxLength", "1"},
        {"Search Options", "MaxLength", "777"},
        {"Search Options", "Parent Mass", "123.456"},
        {"Search Options", "Precursor Tolerance", "12.5"},
        {"Search Options", "Ions Tolerance", "0.37"},
        {"Search Options", "Ignore Precursor Tolerance", "2.25"},
        {"Search Options", "Reverse", "1"},
        {"Search Options", "Penalize", "1"},
        {"Other Searches Options", "Seq Hitlist size", "55"},
        {"Other Searches Options", "Formula", "C8H10N4O2"},
        {"Constraints", "MINMW", "45"},
        {"Constraints", "MAXMW", "678"},
        // The precursor-type editor writes every bit from its boxes, so a value of its own making is kept.
        {"Constraints", "Precursor Type", "8194"},
        {"Exact Mass Search Options", "ExMass Value", "301.1414"},
        {"Exact Mass Search Options", "ExMass Tolerance", "3.5"},
        {"Precursor Search Options", "Value", "445.12"},
        {"Precursor Search Options", "Tolerance", "0.015"},
        {"RI Search Options", "Window", "35"},
        {"RI Search Options", "Slope", "3"},
    };
    Profile profile;
    for (const auto& [section, key, value] : values)
        profile.SetString(section, key, value);
    return profile;
}

TEST_F(KeptOptions, ConfirmingTheSheetUnchangedKeepsEveryOption) {
    // The precursor search starts out on the tandem libraries, which the sheet proposes in place of the main one.
    CLibraryList& libraries = engine.Libraries();
    libraries.SetSearchOrder(libraries.GetNamesForSearchKind(Precursor), Precursor);
    // Taken after the precursor order was set, so that order is part of what the sheet must keep.
    const QStringList orders = Orders(libraries);
    engine.Settings().LoadFromProfile(Tuned());
    const SearchSettings before = engine.Settings();
    // Shows that every tuned value was really loaded and is stored again. Without this, a mistyped
    // key would leave a default in place and the comparisons below would prove nothing about it.
    // Bare section lines end in ']' and are passed over.
    for (const QString& line : Lines(Tuned()))
        EXPECT_TRUE(line.endsWith(']') || Stored(before).contains(line)) << line.toStdString();
    for (const SearchKind kind : {Spectrum, Formula, NominalMass, Sequential, ExactMass, Precursor}) {
        EXPECT_TRUE(Edit(kind, {})) << int(kind);
        EXPECT_EQ(Changed(before, engine.Settings()), QStringList()) << int(kind);
        EXPECT_TRUE(engine.Settings() == before) << int(kind);
        // Restored only after the comparisons, so that a change made under one kind of search is
        // not reported again for the next.
        engine.Settings() = before;
        EXPECT_EQ(Orders(libraries), orders) << int(kind);
    }
    EXPECT_EQ(messages.texts, QStringList());
}

TEST_F(KeptOptions, DisplayFiltersConfirmedUnchangedKeepWhatTheyHeld) {
    CMsMsHitFilter filter{.instrumentTypes = 0xA,
                          .precursorTypes = 0x2032,
                          .collisionEnergy = 35,
                          .polarity = FilterPolarity::Negative,
                          .active = true};
    for (const bool spectrumSearchList : {false, true}) {
        const CMsMsHitFilter before = filter;
        // The step is handed over before the call, because the call already returns the outcome of
        // the dialog.
        Expect({confirm});
        EXPECT_TRUE(RunHitListFilterDialog(nullptr, filter, spectrumSearchList));
        EXPECT_EQ(filter, before);
    }

    CShowDerivativeOptions derivatives;
    derivatives.silylation = {true, 1};
    derivatives.acylation = {true, 5};
    // A number beside a false flag has to survive too, here the 2.
    derivatives.oximation = {false, 2};
    derivatives.bidentate = {true, 3};
    const CShowDerivativeOptions shown = derivatives;
    Expect({confirm});
    EXPECT_TRUE(EditDerivativeOptions(nullptr, derivatives));
    EXPECT_EQ(derivatives, shown);

    engine.Settings().structureKey = {.on = true, .isotope = false, .stereo = true, .derivative = true};
    engine.Settings().peptide.commentFields = "RI\r\nSource";
    engine.Settings().peptide.showFieldsOnPlot = false;
    const SearchSettings before = engine.Settings();
    Expect({confirm});
    EditReplicateOptions(workbench);
    Expect({confirm});
    // False is expected although the dialog is confirmed, unlike the two dialogs above, which give
    // true.
    EXPECT_FALSE(EditCommentFieldDisplay(workbench));
    EXPECT_EQ(Changed(before, engine.Settings()), QStringList());
    EXPECT_EQ(messages.texts, QStringList());
}

TEST_F(KeptOptions, TurningOverEveryChoiceOfTheSheetAndCancellingKeepsEveryOption) {
    engine.Settings().LoadFromProfile(Tuned());
    const SearchSettings before = engine.Settings();
    const QStringList orders = Orders(engine.Libraries());
    const Step turnOver = [](QDialog& sheet) {
        for (const QString& page : PageTitles(sheet)) {
            Page(page)(sheet);
            // Buttons of the other pages are not visible, so each page is opened before its
            // buttons are clicked. Whether a button is enabled is asked just before its click,
            // since earlier clicks may have changed that. Buttons that cannot be checked are left
            // alone, as they could close the sheet or open another dialog.
            for (QAbstractButton* button : sheet.findChildren<QAbstractButton*>()) {
                if (button->isVisible() && button->isEnabled() && button->isCheckable())
                    button->click();
            }
        }
        sheet.reject();
    };
    // The settings are not loaded again between the kinds, so whatever leaked from one cancelled
    // sheet would also show in the rounds after it.
    for (const SearchKind kind : {Spectrum, Formula, NominalMass, AnyPeaks, Sequential, ExactMass, Precursor}) {
        Expect({turnOver});
        EXPECT_FALSE(EditSearchOptions(workbench, kind)) << int(kind);
        EXPECT_EQ(Changed(before, engine.Settings()), QStringList()) << int(kind);
        EXPECT_TRUE(engine.Settings() == before) << int(kind);
        EXPECT_EQ(Orders(engine.Libraries()), orders) << int(kind);
    }
}

}  // namespace
}  // namespace zarnms::test
