/*
 * Drives the dialogs that set up EI and tandem runs, reopen results and delete them, and checks
 * what they store, refuse and say. A test queues handlers with the dialog driver, in the order in
 * which the dialogs will open, and only then makes the call that shows the first dialog.
 * Afterwards it compares the returned value, the settings and the collected message texts. The
 * engine, its temporary folder and the messages come from the started engine that the tests share
 * as a base class.
 */
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <gmock/gmock.h>

#include <optional>

#include "common/engine_client/companion_programs.h"
#include "deconv/model/results_settings.h"
#include "deconv/model/runs/ei_runs.h"
#include "deconv/model/runs/run_setup.h"
#include "deconv/ui/dialogs/data_files.h"
#include "deconv/ui/dialogs/result_dialogs.h"
#include "deconv/ui/dialogs/run_setup_dialogs.h"
#include "support/qt/printers.h"
#include "support/qt/started_engine.h"
#include "support/qt/tuned_profile.h"
#include "support/widgets/user.h"

namespace zarnms::test {
namespace {

class RunDialogs : public testing::Test, public StartedEngine {
protected:
    DravoResultsSettings settings;
    DialogDriver user;
    // The folder belongs to a base class and so exists before this member is initialised. The file
    // is empty, as setting up a run needs only that it is there. Its mixed-case extension also
    // shows that the file type is recognised whatever the case.
    QString input = FromPath(folder.Write("runs/sample.MzML", ""));

    /// What a list of Dravo Deconvolution Settings shows for a run of whole masses, which is then set up with OK.
    QString ShownDeconvolutionChoice(const char* label) {
        // The first handler is for the run dialog, and its click on the settings button opens the
        // dialog that the second handler reads. Both are queued before SetUpEiRun, which returns
        // only when the run dialog has closed.
        user.Expect([&](QDialog& dialog) {
            Enter(dialog, "Analysis", "Analyze NO RI");
            Enter(dialog, "Input File", input);
            Click(dialog, "Dravo Deconvolution Settings");
            Click(dialog, "OK");
        });
        QString shown;
        user.Expect([&](QDialog& dialog) {
            shown = dynamic_cast<QComboBox&>(ControlLabelled(dialog, label)).currentText();
            Click(dialog, "OK");
        });
        EXPECT_TRUE(SetUpEiRun(nullptr, engine.Libraries(), engine.Companions(), settings, Resolution::Low));
        return shown;
    }
};

TEST_F(RunDialogs, ARunNeedsItsFilesAndLibraries) {
    // A stored input that has since gone is treated as none chosen, so the first OK asks for a
    // file, whereas a missing path typed by the user is named as not found.
    settings.eiInput = input + ".moved";
    // With no library in the search order the last check fails too, once the files are in order.
    engine.Libraries().SetSearchOrder({}, SearchKind::EiRun);
    user.Expect([&](QDialog& dialog) {
        Click(dialog, "OK");
        Enter(dialog, "Input File", "/no/such.cdf");
        Click(dialog, "OK");
        Enter(dialog, "Input File", input);
        Click(dialog, "OK");
        Screenshot(dialog, "ei-run");
        const int withCalibration = dialog.height();
        // An analysis without retention indices needs no calibration file, so the next OK gets
        // past that check and on to the libraries.
        Enter(dialog, "Analysis", "Analyze NO RI");
        EXPECT_LT(dialog.height(), withCalibration) << "no room is kept for the hidden calibration file";
        Click(dialog, "OK");
    });
    EXPECT_FALSE(SetUpEiRun(nullptr, engine.Libraries(), engine.Companions(), settings, Resolution::Low));
    EXPECT_EQ(messages.texts, QStringList({"Please Select Input File file", "File /no/such.cdf not found",
                                           "Please Select Calbration File file", "No libraries selected"}));
    // The analysis chosen in the dialog is not stored, as the run was never accepted.
    EXPECT_EQ(settings.analysis, EiAnalysis::WithCalibration);
}

TEST_F(RunDialogs, EachResolutionKeepsItsOwnSettings) {
    settings.combinedScans = 3;
    // Both resolutions start from the same lowest m/z, so a change that reached the wrong one
    // would show.
    settings.minMz = settings.minMzHiRes = 55;
    settings.scanDirection = -1;
    user.Expect([&](QDialog& dialog) {
        Enter(dialog, "Analysis", "Analyze w/RI Estimation");
        Enter(dialog, "Input File", input);
        Screenshot(dialog, "hires-run");
        Click(dialog, "Dravo Deconvolution Settings");
        Click(dialog, "RI Settings");
        Click(dialog, "OK");
    });
    user.Expect([](QDialog& dialog) {
        Click(dialog, "Set Default");
        Enter(dialog, "Combine scans:", "100");
        Screenshot(dialog, "deconvolution-settings");
        Click(dialog, "OK");
    });
    // This dialog is left without OK, and the run is still accepted.
    user.Expect([](QDialog& dialog) {
        Enter(dialog, "RI penalty rate", "Infinite");
        Screenshot(dialog, "ri-settings");
    });
    ASSERT_TRUE(SetUpEiRun(nullptr, engine.Libraries(), engine.Companions(), settings, Resolution::High));
    EXPECT_EQ(settings.RunParams(true).combineScans, 100);
    EXPECT_EQ(settings.RunParams(true).minMz, 40);
    // The stored 3 runs as 4 combined scans. The comparison covers the whole structure, so the
    // parameters not named here must have their defaults. The defaults set in the accurate run's
    // dialog, such as the lowest m/z of 40, must not have reached these.
    EXPECT_EQ(settings.RunParams(false), (DeconvParams{.scanDirection = -1, .combineScans = 4, .minMz = 55}));
    // 3 is the accurate run's code for mzML, taken from the extension of the input.
    EXPECT_EQ(settings.hiResFileType, 3);
}

TEST_F(RunDialogs, TheCombinedScansShownAreThoseThatRun) {
    // As many as an accurate run may combine, which whole masses cannot.
    settings.combinedScans = 19;
    EXPECT_EQ(ShownDeconvolutionChoice("Combine scans:"), QString::number(settings.RunParams(false).combineScans));
    // Showing the same number as the run uses is not enough: the number must also be the limit for
    // whole masses.
    EXPECT_EQ(settings.RunParams(false).combineScans, DeconvParams::maxLowResCombinedScans);
}

TEST_F(RunDialogs, AScanDirectionBeyondTheListShowsAsTheOneThatRuns) {
    // RunDravo takes a direction other than -1, 0 and 1 as high to low.
    for (const auto& [stored, shown, kept] : {std::tuple(5, "High to Low", -1), std::tuple(1, "Low to High", 1),
                                              std::tuple(0, "None", 0), std::tuple(-7, "High to Low", -1)}) {
        // Each round stores its value anew, since the accepted run before it has written back the
        // direction shown. A stored 5, for example, shows as "High to Low" and is kept as -1.
        settings.scanDirection = stored;
        EXPECT_EQ(ShownDeconvolutionChoice("Scan direction:"), shown) << stored;
        EXPECT_EQ(settings.scanDirection, kept) << stored;
    }
}

TEST_F(RunDialogs, TheDeconvolutionListsEndAlike) {
    user.Expect([&](QDialog& dialog) {
        Enter(dialog, "Analysis", "Analyze NO RI");
        Enter(dialog, "Input File", input);
        Click(dialog, "Dravo Deconvolution Settings");
    });
    user.Expect([](QDialog& dialog) {
        const QWidget& direction = ControlLabelled(dialog, "Scan direction:");
        const QWidget& sensitivity = ControlLabelled(dialog, "Sensitivity:");
        // geometry() is relative to a widget's parent, so the right edges can be compared only
        // while both lists lie in the same one.
        EXPECT_EQ(direction.geometry().right(), sensitivity.geometry().right());
    });
    // Neither handler confirms its dialog, so no run is set up.
    EXPECT_FALSE(SetUpEiRun(nullptr, engine.Libraries(), engine.Companions(), settings, Resolution::Low));
}

TEST_F(RunDialogs, TheRiToleranceIsNoNegativeWindow) {
    user.Expect([&](QDialog& dialog) {
        Enter(dialog, "Analysis", "Analyze w/RI Estimation");
        Enter(dialog, "Input File", input);
        Click(dialog, "RI Settings");
        Click(dialog, "OK");
    });
    user.Expect([](QDialog& dialog) {
        Enter(dialog, "RI tolerance", "-5");
        Click(dialog, "OK");
        // The refused -5 keeps the dialog open with one message, and 0, the lowest tolerance
        // allowed, is then accepted in the same dialog.
        EXPECT_TRUE(dialog.isVisible());
        Enter(dialog, "RI tolerance", "0");
        Click(dialog, "OK");
    });
    ASSERT_TRUE(SetUpEiRun(nullptr, engine.Libraries(), engine.Companions(), settings, Resolution::Low));
    EXPECT_EQ(settings.riTolerance, 0);
    EXPECT_EQ(messages.texts.size(), 1);
}

TEST_F(RunDialogs, ACalibrationIsOverwrittenOnlyWithConsent) {
    settings.eiInput = input;
    // The calibration file proposed takes its name from the folder of the input, not from the
    // input: runs/sample.MzML gives runs/runs.CAL. Creating that file beforehand is what brings up
    // the question.
    const QString existing = FromPath(folder.Write("runs/runs.CAL", ""));
    const QString other = FromPath(folder.Path() / "other.CAL");
    // The first three values are handed on as the answer to the message box, so their order must
    // stay that of its choices. CloseTheBox is never handed on; it stands for leaving the answers
    // empty.
    enum Answer { Overwrite, Cancel, Rename, CloseTheBox };
    const auto calibrate = [&](Answer answer) {
        // An answer left over from an earlier attempt would otherwise be taken for this one.
        messages.answers.clear();
        if (answer != CloseTheBox)
            messages.answers = {answer};
        user.Expect([](QDialog& dialog) {
            Enter(dialog, "Analysis", "Generate RI Calibration File");
            Click(dialog, "OK");
        });
        // Renaming opens a file dialog, which needs its answer queued before the call.
        if (answer == Rename)
            user.ExpectFile(other);
        return SetUpEiRun(nullptr, engine.Libraries(), engine.Companions(), settings, Resolution::Low);
    };
    // The refusals come first, while the analysis still has its initial value, so that the check
    // after them can show that nothing was stored.
    EXPECT_FALSE(calibrate(Cancel));
    EXPECT_FALSE(calibrate(CloseTheBox));
    EXPECT_EQ(settings.analysis, EiAnalysis::WithCalibration);
    EXPECT_TRUE(calibrate(Rename));
    EXPECT_EQ(settings.calibrationFile, other);
    // The renamed file is now the stored one, yet the proposal is again the name from the input's
    // folder, so the question comes up once more.
    EXPECT_TRUE(calibrate(Overwrite));
    EXPECT_EQ(settings.calibrationFile, existing);
}

// A path typed without its folder names a file of the folder that the program was started in.
TEST_F(RunDialogs, ATypedPathIsKeptWithItsFolder) {
    // The current folder belongs to the whole process, so it is put back before the expectations,
    // and later tests find it as it was.
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(FromPath(folder.Path() / "runs")));
    user.Expect([](QDialog& dialog) {
        Enter(dialog, "Analysis", "Generate RI Calibration File");
        Enter(dialog, "Input File", "sample.MzML");
        Click(dialog, "OK");
    });
    const bool accepted = SetUpEiRun(nullptr, engine.Libraries(), engine.Companions(), settings, Resolution::Low);
    engine.Libraries().SetSearchOrder({"zarn_msms"}, SearchKind::MsMsRun);
    user.Expect([](QDialog& dialog) {
        // The leading "./" must be gone from the stored path, which is compared with the plain
        // full path.
        Enter(dialog, "Input File", "./sample.MzML");
        Click(dialog, "OK");
    });
    const bool tandemAccepted = SetUpTandemRun(nullptr, engine, settings, DravoResultKind::Tandem);
    QDir::setCurrent(started);

    EXPECT_TRUE(accepted && tandemAccepted);
    EXPECT_EQ(settings.eiInput, input);
    EXPECT_EQ(settings.calibrationFile, FromPath(folder.Path() / "runs/runs.CAL"));
    EXPECT_EQ(settings.tandemInput, input);
}

TEST_F(RunDialogs, TolerancesAreCheckedInTheirUnitsAndKeptOnlyForARun) {
    settings.tandemInput = input;
    engine.Libraries().SetSearchOrder({"zarn_msms"}, SearchKind::PeptideRun);
    // The first round confirms the tolerance but cancels the run, and the second accepts both. The
    // tolerance may reach the search settings only in the second.
    for (const bool run : {false, true}) {
        user.Expect([run](QDialog& dialog) {
            Screenshot(dialog, "tandem-run");
            Click(dialog, "Tolerance");
            Click(dialog, run ? "OK" : "Cancel");
        });
        user.Expect([](QDialog& dialog) {
            // 0.01 is below the least value in ppm, so the first OK is refused, but the same
            // number is valid in m/z. Each round therefore leaves one message, two in all.
            Enter(dialog, "Product ion tolerance", "0.01");
            Enter(dialog, "Product ion units", "ppm");
            Click(dialog, "OK");
            Enter(dialog, "Product ion units", "m/z");
            Screenshot(dialog, "tolerance");
            Click(dialog, "OK");
        });
        EXPECT_EQ(SetUpTandemRun(nullptr, engine, settings, DravoResultKind::Peptide), run);
        EXPECT_EQ(engine.Settings().search.ionTolerance == 0.01, run);
    }
    EXPECT_EQ(messages.texts, QStringList(2, "Enter a number between 0.015 and 100000."));
}

// The order of peptide runs starts with the main library, whose EI spectra such a run cannot identify.
TEST_F(RunDialogs, EachRunOffersOnlyTheLibrariesOfItsKindOfSpectra) {
    // The user library holds EI spectra, "zarn_msms" MS/MS spectra with their precursors, and "both" spectra of either
    // kind, of which each search compares those of its own: taken for an MS/MS library, it was never offered to EI
    // runs.
    folder.Build("both", engine::LibraryKind::User,
                 std::string(userLibraryText) + "\n" + std::string(tandemLibraryText));
    // The call returns the libraries it has newly found, here just the one built above.
    ASSERT_EQ(engine.UpdateLibraryList(), QStringList("both"));
    const struct {
        std::optional<DravoResultKind> tandem;
        QStringList offered;
    } runs[]{
        {std::nullopt, {"mainlib", "replib", "userlib", "both"}},
        {DravoResultKind::Tandem, {"zarn_msms", "both"}},
        {DravoResultKind::Peptide, {"zarn_msms", "both"}},
    };
    for (const auto& [tandem, offered] : runs) {
        QStringList shown;
        // The run dialog opens first, and its Libraries button brings up the dialog that the next
        // handler reads. Both are cancelled, so the rounds do not change the settings or the
        // search order.
        user.Expect([&](QDialog& dialog) {
            Click(dialog, "Libraries");
            Click(dialog, "Cancel");
        });
        user.Expect([&](QDialog& libraries) {
            const auto& available = dynamic_cast<QListWidget&>(ControlLabelled(libraries, "Available libraries"));
            for (int row = 0; row < available.count(); ++row)
                shown += available.item(row)->text();
            Click(libraries, "Cancel");
        });
        const bool accepted =
            tandem ? SetUpTandemRun(nullptr, engine, settings, *tandem)
                   : SetUpEiRun(nullptr, engine.Libraries(), engine.Companions(), settings, Resolution::Low);
        EXPECT_FALSE(accepted);
        EXPECT_EQ(shown, offered) << (tandem ? RunKindName(*tandem) : "EI");
    }
}

TEST_F(RunDialogs, APeptideRunIsNotSetUpOnTheMainLibrary) {
    engine.Libraries().SetSearchOrder({"mainlib"}, SearchKind::PeptideRun);
    user.Expect([this](QDialog& dialog) {
        Enter(dialog, "Input File", input);
        // The refusal leaves the run dialog open, so it has to be cancelled to end the call.
        Click(dialog, "OK");
        Click(dialog, "Cancel");
    });
    EXPECT_FALSE(SetUpTandemRun(nullptr, engine, settings, DravoResultKind::Peptide));
    EXPECT_EQ(messages.texts, QStringList("No libraries selected\nmainlib cannot be searched in a peptide run. Choose "
                                          "its libraries with Libraries."));
}

TEST_F(RunDialogs, TheProductIonToleranceIsRefusedBeforeThePrecursorTolerance) {
    settings.tandemInput = input;
    engine.Libraries().SetSearchOrder({"zarn_msms"}, SearchKind::MsMsRun);
    user.Expect([](QDialog& dialog) {
        Click(dialog, "Tolerance");
        Click(dialog, "OK");
    });
    QStringList refusedFields;
    user.Expect([&](QDialog& dialog) {
        // Units are entered before values because the limits depend on them: 600 is over the 500
        // allowed in m/z, and 0.01 is under the 0.015 allowed in ppm. Both fields are thus wrong
        // at the first OK.
        Enter(dialog, "Precursor units", "m/z");
        Enter(dialog, "Precursor tolerance", "600");
        Enter(dialog, "Product ion units", "ppm");
        Enter(dialog, "Product ion tolerance", "0.01");
        QStringList tabOrder;
        // The focus chain is a ring that also holds widgets the Tab key skips, so the walk passes
        // over those and stops after three names, not at an end.
        for (QWidget* next = &ControlLabelled(dialog, "Precursor tolerance"); tabOrder.size() < 3;
             next = next->nextInFocusChain()) {
            if (next->focusPolicy() & Qt::TabFocus)
                tabOrder += next->accessibleName();
        }
        EXPECT_EQ(tabOrder, QStringList({"Precursor tolerance", "Precursor units", "Product ion tolerance"}));
        // Each OK reports one field and moves the focus to it. Correcting just that field lets the
        // next OK reach the other, and the third is accepted.
        for (const char* corrected : {"Product ion tolerance", "Precursor tolerance"}) {
            Click(dialog, "OK");
            refusedFields += dialog.focusWidget() ? dialog.focusWidget()->accessibleName() : QString();
            Enter(dialog, corrected, "10");
        }
        Click(dialog, "OK");
    });
    EXPECT_TRUE(SetUpTandemRun(nullptr, engine, settings, DravoResultKind::Tandem));
    EXPECT_EQ(messages.texts,
              QStringList({"Enter a number between 0.015 and 100000.", "Enter a number between 0.00006 and 500."}));
    EXPECT_EQ(refusedFields, QStringList({"Product ion tolerance", "Precursor tolerance"}));
}

TEST_F(RunDialogs, ARunSetUpWithoutAChangeKeepsEveryTunedSetting) {
    // The settings as profile text, which compares everything that is saved at once.
    const auto stored = [this] { return Stored(settings, &DravoResultsSettings::SaveToProfile); };
    // The tuned values replace the stored ones first. The inputs, calibration file and analysis
    // are then set again, because a run is accepted only with files that exist.
    settings.LoadFromProfile(Profile::Parse(Tuned(stored())));
    settings.eiInput = settings.hiResInput = settings.tandemInput = input;
    settings.calibrationFile = FromPath(folder.Write("runs/sample.CAL", ""));
    settings.analysis = EiAnalysis::WithCalibration;
    // The types follow the input, as the dialogs store them.
    settings.hiResFileType = HiResFileTypes(engine.Companions()).CodeOf(input);
    settings.tandemFileType = TandemFileTypes(engine.Companions()).CodeOf(input);
    engine.Libraries().SetSearchOrder({"mainlib"}, SearchKind::EiRun);
    engine.Libraries().SetSearchOrder({"zarn_msms"}, SearchKind::MsMsRun);
    engine.Libraries().SetSearchOrder({"zarn_msms"}, SearchKind::PeptideRun);
    // Taken after all the preparation, so that any later difference comes from a dialog.
    const std::string before = stored();
    const SearchSettings options = engine.Settings();
    // Each setting dialog of a run is opened and confirmed too.
    const auto confirm = [this](std::vector<const char*> settingDialogs) {
        // Captured by value, as the handler runs after confirm has returned and its parameter is
        // gone.
        user.Expect([=](QDialog& dialog) {
            for (const char* button : settingDialogs)
                Click(dialog, button);
            Click(dialog, "OK");
        });
        // One further handler for each setting dialog, to press its OK when the run dialog opens
        // it.
        for (std::size_t i = 0; i < settingDialogs.size(); ++i)
            user.Expect([](QDialog& dialog) { Click(dialog, "OK"); });
    };
    for (const Resolution resolution : {Resolution::Low, Resolution::High}) {
        confirm({"Dravo Deconvolution Settings", "RI Settings"});
        EXPECT_TRUE(SetUpEiRun(nullptr, engine.Libraries(), engine.Companions(), settings, resolution));
        EXPECT_EQ(stored(), before) << static_cast<int>(resolution);
    }
    for (const DravoResultKind kind : {DravoResultKind::Tandem, DravoResultKind::Peptide}) {
        confirm({"Tolerance"});
        EXPECT_TRUE(SetUpTandemRun(nullptr, engine, settings, kind));
        EXPECT_EQ(stored(), before) << static_cast<int>(kind);
        // The tolerance dialog writes to the engine's search settings and not to the profile text,
        // so these are compared separately.
        EXPECT_TRUE(engine.Settings() == options) << static_cast<int>(kind);
    }
    EXPECT_EQ(messages.texts, QStringList());
}

TEST(DataFileFilters, TheTypeLastChosenComesFirstAmongThoseThatCanBeRead) {
    struct Case {
        bool raw;
        bool tdf;
        int code;
        QString tandemFirst;
        QString hiResFirst;
    };
    // The codes differ between the two dialogs: 2 is mzML for a tandem run but mzData for an
    // accurate one, whose mzML is 3. The accurate dialog puts CDF first for code 4.
    for (const auto& [raw, tdf, code, tandemFirst, hiResFirst] :
         {Case{false, true, 1, "tdf Files (*.tdf)", "CDF Files(*.CDF)"},
          Case{true, false, 3, "Raw Files(*.RAW)", "mzML Files(*.mzML)"},
          Case{false, false, 2, "mzML Files(*.mzML)", "mzData Files(*.mzData)"},
          Case{true, true, 4, "tdf FRiles(*.tdf)", "CDF Files(*.CDF)"}}) {
        CompanionPrograms programs;
        programs.rawFileReadersPresent = raw;
        programs.ionMobilityReaderPresent = tdf;
        const QString tandem = TandemInputFilters(programs, code);
        // The entries are separated by bars, so the first section is the type that the file dialog
        // starts with.
        EXPECT_EQ(tandem.section(u'|', 0, 0), tandemFirst) << raw << tdf << code;
        EXPECT_EQ(tandem.contains("Raw"), raw);
        EXPECT_EQ(tandem.contains("tdf"), tdf);
        const QString hiRes = HiResInputFilters(programs, code);
        EXPECT_EQ(hiRes.section(u'|', 0, 0), hiResFirst) << raw << code;
        EXPECT_EQ(hiRes.contains("Raw"), raw);
    }
}

TEST_F(RunDialogs, TheMsMsInputCanBeBrowsedForWhateverTypeTheProfileHolds) {
    engine.Companions().rawFileReadersPresent = engine.Companions().ionMobilityReaderPresent = true;
    engine.Libraries().SetSearchOrder({"zarn_msms"}, SearchKind::MsMsRun);
    // A type beyond the three of the dialog, as another program may leave it.
    settings.tandemFileType = 4;
    user.Expect([](QDialog& dialog) {
        Click(dialog, "Browse...");
        Click(dialog, "OK");
    });
    user.ExpectFile(input);
    ASSERT_TRUE(SetUpTandemRun(nullptr, engine, settings, DravoResultKind::Tandem));
    EXPECT_EQ(settings.tandemInput, input);
    // The type follows the file chosen, 2 for mzML, and the unknown 4 is gone.
    EXPECT_EQ(settings.tandemFileType, 2);
}

TEST_F(RunDialogs, ReopenOpensTheSelectedResultOnly) {
    const std::vector<RunRecord> runs{{.inputPath = input, .resultName = "newer"},
                                      {.inputPath = input, .resultName = "older"}};
    // Which row is chosen, if any, and whether the user then clears the choice. OK waits for a chosen run, so that it
    // never closes the dialog with nothing opened; without one the user can only cancel.
    for (const auto& [row, cleared, opened] :
         {std::tuple{1, false, "older"}, {1, true, ""}, {0, true, ""}, {-1, false, ""}}) {
        // A row of -1 chooses nothing at all, which must leave the dialog as it is after a choice
        // has been cleared.
        user.Expect([&, row = row, cleared = cleared](QDialog& dialog) {
            QListWidget& results = dynamic_cast<QListWidget&>(ControlLabelled(dialog, "Results"));
            EXPECT_TRUE(results.selectedItems().isEmpty()) << "the dialog opens with no run chosen";
            EXPECT_EQ(dynamic_cast<QLineEdit&>(ControlLabelled(dialog, "Data File")).text(), "");
            const auto canOpen = [&] { return ButtonNamed(dialog, "OK").isEnabled(); };
            EXPECT_FALSE(canOpen());
            if (row >= 0)
                results.setCurrentRow(row);
            if (cleared)
                results.clearSelection();
            // OK is enabled exactly when the case expects a run to be opened, which an empty name
            // rules out.
            EXPECT_EQ(canOpen(), *opened != '\0');
            Click(dialog, canOpen() ? "OK" : "Cancel");
        });
        // A cancelled dialog returns no record; the empty one put in its place has an empty name
        // and so matches the "" of the case.
        EXPECT_EQ(ChooseRunToReopen(nullptr, runs).value_or(RunRecord{}).resultName, QString(opened)) << row << cleared;
    }
}

TEST_F(RunDialogs, DeleteWaitsForACheckedResult) {
    user.Expect([](QDialog& dialog) {
        QListWidget& results = dynamic_cast<QListWidget&>(ControlLabelled(dialog, "Results"));
        EXPECT_TRUE(results.selectedItems().isEmpty()) << "the dialog opens with no run chosen";
        const auto canDelete = [&] { return ButtonNamed(dialog, "Delete").isEnabled(); };
        EXPECT_FALSE(canDelete());
        // Only the second row, "gone", is checked. The check mark counts here, not the selection,
        // which stays empty.
        results.item(1)->setCheckState(Qt::Checked);
        EXPECT_TRUE(canDelete());
        Click(dialog, "Delete");
        // Delete keeps the dialog open and takes the row out at once, so the handler can look at
        // what is left before Exit.
        EXPECT_EQ(results.count(), 1);
        EXPECT_FALSE(canDelete()) << "only the unchecked result is left";
        Click(dialog, "Exit");
    });
    OfferRunsForDeletion(nullptr, engine.Companions(),
                         {{.inputPath = input, .resultName = "kept"}, {.inputPath = input, .resultName = "gone"}});
}

// A run whose files cannot all be deleted stays in the list, to be tried again once they are free, and the user is told
// why; the runs checked beside it go.
TEST_F(RunDialogs, ARunWhoseFilesCannotBeDeletedStaysWithItsReason) {
    // The second path makes stuck.log a folder with a file in it, which cannot be removed as a
    // plain file can. That makes one deletion fail on purpose.
    for (const char* file : {"identifications/gone.tsv", "identifications/stuck.log/in the way"})
        folder.Write(file, "");
    user.Expect([](QDialog& dialog) {
        QListWidget& results = dynamic_cast<QListWidget&>(ControlLabelled(dialog, "Results"));
        for (int row = 0; row < results.count(); ++row)
            results.item(row)->setCheckState(Qt::Checked);
        Click(dialog, "Delete");
        ASSERT_EQ(results.count(), 1);
        EXPECT_EQ(results.item(0)->text(), "stuck");
        // The remaining run has moved up to row 0. Its data file must still be its own, which
        // shows that rows and records stay in step when a row above is removed.
        results.setCurrentRow(0);
        EXPECT_EQ(dynamic_cast<QLineEdit&>(ControlLabelled(dialog, "Data File")).text(), "/runs/stuck.mzML");
        // The run that stayed is still checked, so Delete can be pressed again straight away.
        EXPECT_TRUE(ButtonNamed(dialog, "Delete").isEnabled());
        Click(dialog, "Exit");
    });
    OfferRunsForDeletion(nullptr, engine.Companions(),
                         {{.inputPath = "/runs/gone.mzML", .resultName = "gone"},
                          {.inputPath = "/runs/stuck.mzML", .resultName = "stuck"}});
    const QString stuck = FromPath(folder.Path() / "identifications/stuck.log");
    EXPECT_EQ(messages.texts, QStringList{"Error: Cannot delete " + stuck + ": Directory not empty"});
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "identifications/gone.tsv"));
}

}  // namespace
}  // namespace zarnms::test
