/*
 * Lets the user pick the input file and options of a run, checks them, and hands them back only
 * when the run is to start. Both dialogs share a base class that ties the controls to a copy of
 * the settings and registers checks on required files and libraries. The EI dialog has one more
 * step after it is accepted, in which a calibration file to be written is confirmed and the run
 * can still be called off. The functions at the end show a dialog and copy its draft over the
 * caller's settings once nothing can stop the run.
 */
#include "deconv/ui/dialogs/run_setup_dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QPushButton>

#include <algorithm>

#include "common/engine_client/search_engine.h"
#include "deconv/model/results_settings.h"
#include "deconv/model/runs/ei_runs.h"
#include "deconv/model/runs/run_setup.h"
#include "deconv/ui/dialogs/data_files.h"
#include "deconv/ui/dialogs/run_setting_dialogs.h"
#include "options/controls/edits.h"
#include "options/controls/library_picker.h"
#include "platform/messages.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"
#include "shell/wait_cursor.h"

namespace zarnms {
namespace {

// An empty path stays empty, since no file exists under it. A remembered file that has gone, or
// that this run cannot use, leaves a blank field to start from.
void ForgetUnless(bool usable, QString& path) {
    if (!usable || !QFileInfo::exists(path))
        path.clear();
}

/// What the dialogs of all runs share. They edit a copy of the settings.
class RunSetupDialog : public Dialog {
public:
    // The fields and checks hold references into this copy, so it must live as long as the dialog.
    // The functions that show the dialogs read it after acceptance.
    DravoResultsSettings draft;

protected:
    RunSetupDialog(QWidget* parent, const QString& title, const QString& helpTopic, CLibraryList& libraries,
                   const CompanionPrograms& companions, const DravoResultsSettings& settings)
        : Dialog(parent, title, helpTopic), draft(settings), libraries(libraries), companions(companions) {}

    /// A field that is required while it is shown.
    FileField* RequiredFile(QString& path, FileField::Browse browse, const QString& complaint) {
        auto* field = new FileField(std::move(browse));
        fields.Text(path, &field->Edit());
        // The check keeps a reference to `path`, so the string has to outlive it. The paths passed
        // in are members of `draft`.
        fields.Check(&field->Edit(), [field, &path, complaint] {
            // A calibration row that the chosen analysis hides is passed over, even when its path
            // is blank or names a file that is gone. isHidden() asks about the field itself,
            // whereas isVisible() would also depend on whether its window is shown.
            if (field->isHidden())
                return true;
            // The empty path is tested first, so that it gets its own complaint and not a "not
            // found" without a name. A failure there skips the second test, so only one of the two
            // is reported.
            if (!Require(!path.isEmpty(), complaint) ||
                !Require(QFileInfo::exists(path), QString("File %1 not found").arg(path)))
                return false;
            // A path typed without its folder is of the folder that the program was started in. Kept so, it would
            // name no folder for a calibration file, and another file or none at the next start.
            path = QFileInfo(path).absoluteFilePath();
            return true;
        });
        return field;
    }

    FileField* InputFile(QString& path, FileField::Browse browse) {
        return RequiredFile(path, std::move(browse), "Please Select Input File file");
    }

    QPushButton* LibrariesButton(DravoResultKind kind, const std::function<bool()>& needed) {
        QPushButton* button =
            Button("&Libraries", [this, kind] { ChooseLibrariesToSearch(this, libraries, RunSearchKind(kind)); });
        // `needed` is called when the check runs, not when the button is made, so the answer
        // follows the analysis chosen by then.
        fields.Check(button, [this, kind, needed] {
            return Require(!needed() || !RunLibraries(libraries, kind).isEmpty(),
                           NoRunLibrariesMessage(libraries, kind));
        });
        return button;
    }

    QCheckBox* BackgroundBox() { return fields.CheckBox("Run in &background", draft.backgroundRun); }

    CLibraryList& libraries;
    const CompanionPrograms& companions;
};

class CDialogDravoSelect final : public RunSetupDialog {
public:
    CDialogDravoSelect(QWidget* parent, CLibraryList& libraries, const CompanionPrograms& companions,
                       const DravoResultsSettings& settings, Resolution resolution)
        : RunSetupDialog(
              parent,
              QString("Select %1 Input/Calibration Files").arg(resolution == Resolution::High ? "HiRes" : "LowRes"),
              "ei-run", libraries, companions, settings),
          high(resolution == Resolution::High),
          inputPath(high ? draft.hiResInput : draft.eiInput) {
        using enum EiAnalysis;
        // At low resolution it is enough that the file exists. At high resolution it must also be
        // of a type that the companion programs account for.
        ForgetUnless(!high || HiResFileTypes(companions).Holds(inputPath), inputPath);
        ForgetUnless(true, draft.calibrationFile);
        // A choice that only other programs offer runs without retention indexes.
        draft.analysis = std::min(draft.analysis, NoRi);

        QComboBox* analysis = fields.DropDown(draft.analysis, {{WithCalibration, "Analyze w/RI Calibration File"},
                                                               {GenerateCalibration, "Generate RI Calibration File"},
                                                               {WithEstimation, "Analyze w/RI Estimation"},
                                                               {NoRi, "Analyze NO RI"}});
        FileField* input = InputFile(inputPath, [this](const QString& path) { return BrowseInput(path); });
        FileField* calibration = RequiredFile(
            draft.calibrationFile, [this](const QString& path) { return ChooseExistingCalibration(this, path); },
            "Please Select Calbration File file");
        QFormLayout* form = Form({{"&Analysis", analysis}, {"&Input File", input}, {"&Calibration File", calibration}});
        if (high)
            AddHiResRows(*form, input->Edit());

        const auto followAnalysis = [=, this] {
            // The list index is turned straight into the enumerator, so the entries of the
            // drop-down must stay in the order of EiAnalysis.
            form->setRowVisible(calibration, EiAnalysis{analysis->currentIndex()} == WithCalibration);
            // Without the space of a hidden row.
            if (layout())
                layout()->activate();
            adjustSize();
        };
        connect(analysis, &QComboBox::currentIndexChanged, this, followAnalysis);
        QLayout* settingButtons = Row(
            {Button("&Dravo Deconvolution Settings", [=, this] { EditDeconvolutionSettings(this, draft, resolution); }),
             Button("&RI Settings", [this] { EditRiSettings(this, draft); }),
             LibrariesButton(DravoResultKind::Ei, [this] { return draft.analysis != GenerateCalibration; }),
             Stretch()});
        SetContent(Column({form, Stretch(), settingButtons, BackgroundBox()}));
        // The signal reports changes only, so the first state is set by hand. This comes after
        // SetContent(), when there is a layout to activate and a size to adjust.
        followAnalysis();
    }

    /// Takes the choices of a dialog that was accepted. False when the user would not have a calibration written.
    bool Conclude() {
        // Worked out from the final path, because the user may have typed the name without
        // browsing for it.
        if (high)
            draft.hiResFileType = HiResFileTypes(companions).CodeOf(inputPath);
        if (draft.analysis != EiAnalysis::GenerateCalibration)
            return true;
        // The proposed name derives from the input path, which the check on the input field has
        // made absolute. A refusal clears the calibration path in the draft alone, since the
        // caller then drops the draft.
        const auto file = ConfirmCalibrationFile(parentWidget(), MakeCalibrationFileName(inputPath));
        draft.calibrationFile = file.value_or(QString());
        return file.has_value();
    }

private:
    std::optional<QString> BrowseInput(const QString& path) {
        return high ? ChooseDataFile(this, path, HiResInputFilters(companions, draft.hiResFileType))
                    : PickGcMsFile(this, path, draft.instrument);
    }

    void AddHiResRows(QFormLayout& form, QLineEdit& input) {
        form.addRow("De&pth of Analysis",
                    fields.DropDown(draft.depthOfAnalysis, {{0, "Maximum"}, {1, "Moderate"}, {2, "Fastest"}}));
        QPushButton* estimate =
            Button("&Estimate number of combined scans", [this, &input] { OnEstimateScans(input.text()); });
        const auto followInput = [estimate, &input] { estimate->setEnabled(!input.text().isEmpty()); };
        connect(&input, &QLineEdit::textChanged, this, followInput);
        // Sets the button for the path that the field already holds, as textChanged tells only of
        // later edits.
        followInput();
        form.addRow(QString(), estimate);
    }

    void OnEstimateScans(const QString& dataFile) {
        // The estimate is made inside a lambda so that the wait cursor ends with it, before a
        // message or question appears.
        const ScanEstimate estimate = [&] {
            const WaitCursor wait;
            return EstimateCombinedScans(companions, dataFile);
        }();
        // What is stored is an index into the list of combined scans, which reads None, 2, 3, 4
        // and so on. An accepted estimate of 4 is therefore kept as 3, and an estimate of 1 as 0,
        // which is None.
        if (!estimate.scans)
            ShowMessage(estimate.cause.isEmpty() ? QString("Cannot estimate") : "Cannot estimate\n" + estimate.cause);
        else if (AskYesNo(Sprintf("Estimated number of combined scans is %d. Accept?", *estimate.scans)))
            draft.combinedScansHiRes = *estimate.scans - 1;
    }

    // Must stay declared before `inputPath`, whose initializer reads it to choose which path of
    // the draft to refer to.
    bool high;
    QString& inputPath;
};

class CDialogDravoSelectTandem final : public RunSetupDialog {
public:
    CDialogDravoSelectTandem(QWidget* parent, CSearchEngine& engine, const DravoResultsSettings& settings,
                             DravoResultKind kind)
        : RunSetupDialog(parent, "Select MS/MS Input File", "tandem-run", engine.Libraries(), engine.Companions(),
                         settings),
          options(engine.Settings().search) {
        using enum RunPolarity;
        const DataFileTypes types = TandemFileTypes(companions);
        ForgetUnless(!types.LacksReaderFor(draft.tandemInput), draft.tandemInput);

        QPushButton* librariesButton = LibrariesButton(kind, [] { return true; });
        FileField* input = InputFile(draft.tandemInput, [this](const QString& path) {
            return ChooseDataFile(this, path, TandemInputFilters(companions, draft.tandemFileType));
        });
        // The type has no control of its own, so there is nothing to load. It is derived from the
        // input path when the fields are stored.
        fields.Bind([] {}, [this, types] { draft.tandemFileType = types.CodeOf(draft.tandemInput); });
        QComboBox* polarity =
            fields.DropDown(draft.polarity, {{Positive, "Positive"}, {Negative, "Negative"}, {Any, "Any"}});
        QCheckBox* hybrid = fields.CheckBox("H&ybrid Search (long runtime)", draft.hybridRun);
        hybrid->setEnabled(companions.hybridRunnerPresent);
        // A greyed box says why.
        if (!companions.hybridRunnerPresent)
            hybrid->setToolTip(QString("hybrun, which makes the hybrid search, is not in %1")
                                   .arg(QDir::toNativeSeparators(companions.peptideSearchFolder)));
        SetContent(Column(
            {Form({{"&Input File", input}}), Row({"Treat spectra without a &charge as", polarity, Stretch()}),
             Row({Button("&Tolerance", [this] { EditMassAccuracy(this, options); }), librariesButton, Stretch()}),
             hybrid, BackgroundBox(), Stretch()}));
    }

    // A copy, like the draft: the tolerance dialog changes this one, and the engine's own options
    // follow only when the whole run dialog is accepted.
    CSearchOptions options;
};

}  // namespace

bool SetUpEiRun(QWidget* parent, CLibraryList& libraries, const CompanionPrograms& companions,
                DravoResultsSettings& settings, Resolution resolution) {
    CDialogDravoSelect dialog(parent, libraries, companions, settings, resolution);
    // Conclude() is reached only after acceptance. If either step fails, the caller's settings
    // have not been touched.
    if (!dialog.Run() || !dialog.Conclude())
        return false;
    settings = dialog.draft;
    return true;
}

bool SetUpTandemRun(QWidget* parent, CSearchEngine& engine, DravoResultsSettings& settings, DravoResultKind kind) {
    CDialogDravoSelectTandem dialog(parent, engine, settings, kind);
    if (!dialog.Run())
        return false;
    settings = dialog.draft;
    engine.Settings().search = dialog.options;
    return true;
}

}  // namespace zarnms
