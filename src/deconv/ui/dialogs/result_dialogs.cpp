/*
 * Holds the dialogs about finished runs: reopening one, deleting some, showing the options of one
 * and deciding what to do with a new result. The two list dialogs share a base that keeps the runs
 * and their names in the same order, so that a row number leads to both. Whenever the selection
 * changes, `ShowCurrentRun` refreshes the details, and each dialog extends it with its own. Both
 * lists must hold at least one run, because the first tells whether they are EI or MS/MS results.
 */
#include "deconv/ui/dialogs/result_dialogs.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "deconv/model/runs/run_files.h"
#include "platform/strings.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"

namespace zarnms {
namespace {

constexpr int dialogCharacters = 90;

/// With one TAB before each value, so that the values line up in any font.
QString RunOptionsText(const RunRecord& run) {
    // Any tabs between a label and its value, with the spaces around them, become one tab: "Mass
    // \t\t 5" turns into "Mass\t5". Spaces without a tab stay.
    return FormatRunOptions(run).replace(QRegularExpression(" *\t+ *"), "\t");
}

// The tab stop sets the column where the values begin. The Tab key moves the focus on, so that the
// keyboard does not get stuck in the box.
QPlainTextEdit* RunOptionsBox(const QString& text = {}) {
    constexpr int labelCharacters = 30;
    constexpr int lines = 16;
    auto* box = new QPlainTextEdit(text);
    box->setReadOnly(true);
    box->setTabChangesFocus(true);
    box->setTabStopDistance(labelCharacters * box->fontMetrics().averageCharWidth());
    box->setMinimumSize(dialogCharacters * box->fontMetrics().averageCharWidth(), lines * box->fontMetrics().height());
    return box;
}

// Has no full stop because `UnreadableRunText` goes on with the sentence.
constexpr const char* unreadableRecord = "The record of these results cannot be read";
constexpr const char* unknownDataFile = "not known: the record of these results cannot be read";

/// Set apart from the others, since nothing but its name is known.
void MarkUnreadable(QListWidgetItem& item) {
    QFont italic = item.font();
    italic.setItalic(true);
    item.setFont(italic);
    item.setToolTip(unreadableRecord);
}

/// The names of runs, none of them chosen at first, and the data file of the one the user selects.
class RunListDialog : public Dialog {
protected:
    RunListDialog(QWidget* parent, const QString& title, const QString& helpTopic, std::vector<RunRecord> listed)
        : Dialog(parent, title, helpTopic), runs(std::move(listed)) {
        names->setAccessibleName("Results");
        // One item for each run, in the same order, which `CurrentRun` relies on.
        for (const RunRecord& run : runs) {
            names->addItem(run.resultName);
            if (run.recordUnreadable)
                MarkUnreadable(*names->item(names->count() - 1));
        }
        dataFile->setReadOnly(true);
        dataFile->setMinimumWidth(dialogCharacters * fontMetrics().averageCharWidth());
        // The list keeps a current row when the user clears the selection, or when it takes the focus, and then
        // nothing is chosen.
        connect(names, &QListWidget::itemSelectionChanged, this, &RunListDialog::ShowCurrentRun);
    }

    /// The selected run; none while nothing is selected.
    const RunRecord* CurrentRun() const {
        // The pointer returned leads into `runs`, so it is good only until a run is removed.
        const int row = names->currentRow();
        if (!names->currentItem() || !names->currentItem()->isSelected())
            return nullptr;
        return row >= 0 && row < std::ssize(runs) ? &runs[row] : nullptr;
    }

    // The connection in the constructor reaches the override of the actual dialog when the
    // selection changes. During the base constructor that override does not exist yet, so a
    // derived class makes the first call itself if it needs one.
    virtual void ShowCurrentRun() {
        dataFile->setText(CurrentRun() ? CurrentRun()->inputPath : QString());
        // The placeholder shows only while the field is empty, so a path that is known takes
        // precedence over it.
        dataFile->setPlaceholderText(CurrentRun() && CurrentRun()->recordUnreadable ? unknownDataFile : QString());
    }

    // Row n here belongs to item n of `names`; whatever removes one has to remove the other.
    std::vector<RunRecord> runs;
    QListWidget* names = new QListWidget;
    QLineEdit* dataFile = new QLineEdit;
};

class CDlgSelectRes final : public RunListDialog {
public:
    CDlgSelectRes(QWidget* parent, const std::vector<RunRecord>& runs)
        : RunListDialog(parent, runs.front().IsEi() ? "Reopen EI Results" : "Reopen MS/MS Results", "saved-results",
                        runs) {
        SetContent(Column({names, Form({{"Data &File", dataFile}}), "&Run Options", options}));
        connect(names, &QListWidget::itemDoubleClicked, this, &Dialog::accept);
        // OK opens the chosen run, so it waits for one, as Delete waits for a checked result: an OK that closed the
        // dialog and opened nothing would read as a failure to open.
        ShowCurrentRun();
    }

    const RunRecord* ChosenRun() const { return CurrentRun(); }

private:
    // An unreadable record gets an explanation in place of its options. OK stays enabled for it,
    // since it depends only on whether a run is selected.
    void ShowCurrentRun() override {
        RunListDialog::ShowCurrentRun();
        options->setPlainText(!CurrentRun()                    ? QString()
                              : CurrentRun()->recordUnreadable ? UnreadableRunText(*CurrentRun())
                                                               : RunOptionsText(*CurrentRun()));
        Buttons().button(QDialogButtonBox::Ok)->setEnabled(CurrentRun() != nullptr);
    }

    /// Why they cannot be opened, and what can be done with them.
    static QString UnreadableRunText(const RunRecord& run) {
        return Sprintf("%s, so they cannot be reopened. Delete %s Results can remove them.\r\n%s", unreadableRecord,
                       run.IsEi() ? "EI" : "MS/MS", FormatRunDate(run));
    }

    // Created before the constructor's body runs, which already fills it through `ShowCurrentRun`.
    QPlainTextEdit* options = RunOptionsBox();
};

class CDlgDelRes final : public RunListDialog {
public:
    // Keeps a reference to `companions`, which must outlast the dialog.
    CDlgDelRes(QWidget* parent, const CompanionPrograms& companions, bool ei, std::vector<RunRecord> runs)
        : RunListDialog(
              parent,
              QString("Select %1 Result File(s) for Deletion (original data not affected)").arg(ei ? "EI" : "MS/MS"),
              "saved-results", std::move(runs)),
          companions(companions) {
        // Setting a state is what gives an item its check box. This comes before `itemChanged` is
        // connected, so it does not set off a check of the whole list for each row.
        for (int row = 0; row < names->count(); ++row)
            names->item(row)->setCheckState(Qt::Unchecked);
        Buttons().setStandardButtons(QDialogButtonBox::NoButton);
        // A button with the action role does not close the dialog, so the user can delete several
        // times before leaving with Exit.
        Buttons().addButton(remove, QDialogButtonBox::ActionRole);
        remove->setToolTip("Delete the files of the checked results");
        ShowIfAnyChecked();
        connect(names, &QListWidget::itemChanged, this, &CDlgDelRes::ShowIfAnyChecked);
        Buttons().addButton("E&xit", QDialogButtonBox::AcceptRole);
        SetContent(Column({names, Form({{"Data &File", dataFile}}), date}));
    }

private:
    void ShowCurrentRun() override {
        RunListDialog::ShowCurrentRun();
        date->setText(CurrentRun() ? FormatRunDate(*CurrentRun()) : QString());
    }

    void OnDelete() {
        // Goes from the last row up, so that a removal does not shift the rows still to come: with
        // rows 1 and 3 checked, 3 goes first and 1 is still row 1.
        for (int row = names->count() - 1; row >= 0; --row) {
            // Where `DeleteRunFiles` returns false, the result stays in the list, still checked.
            if (names->item(row)->checkState() == Qt::Checked && DeleteRunFiles(companions, runs[row].resultName)) {
                // Taking an item out of the list hands over its ownership, so it has to be deleted
                // here. The run goes with it to keep the rows matched.
                delete names->takeItem(row);
                runs.erase(runs.begin() + row);
            }
        }
        // Taking an item can change the selection while `runs` still holds the removed run, so the
        // details are shown again once both agree.
        ShowCurrentRun();
        ShowIfAnyChecked();
    }

    /// Delete has nothing to do until a result is checked.
    void ShowIfAnyChecked() {
        bool any = false;
        for (int row = 0; row < names->count(); ++row)
            any = any || names->item(row)->checkState() == Qt::Checked;
        remove->setEnabled(any);
    }

    const CompanionPrograms& companions;
    QLabel* date = new QLabel;
    QPushButton* remove = Button("&Delete", [this] { OnDelete(); });
};

// Offers Open and Save. Save writes nothing here: it only closes the dialog with the reject role,
// which leaves the results as they are.
class CDlgProcessRes final : public Dialog {
public:
    CDlgProcessRes(QWidget* parent, const QString& resultName) : Dialog(parent, "Process result") {
        QLabel* name = Note(resultName);
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        Buttons().setStandardButtons(QDialogButtonBox::NoButton);
        // Being the default button, Open also answers to the Enter key.
        Buttons().addButton("&Open", QDialogButtonBox::AcceptRole)->setDefault(true);
        Buttons()
            .addButton("&Save", QDialogButtonBox::RejectRole)
            ->setToolTip("Keep the results, to reopen them later");
        SetContent(Column({"Results are ready for:", name}));
        setMinimumWidth(dialogCharacters / 2 * fontMetrics().averageCharWidth());
    }
};

}  // namespace

std::optional<RunRecord> ChooseRunToReopen(QWidget* parent, const std::vector<RunRecord>& runs) {
    CDlgSelectRes dialog(parent, runs);
    // Returns a copy, because the chosen run belongs to the dialog, which is gone when this
    // function returns.
    return dialog.Run() && dialog.ChosenRun() ? std::optional(*dialog.ChosenRun()) : std::nullopt;
}

void OfferRunsForDeletion(QWidget* parent, const CompanionPrograms& companions, std::vector<RunRecord> runs) {
    // Read before the call below, in which the runs are moved away; within one call the order of
    // the arguments is not fixed.
    const bool ei = runs.front().IsEi();
    CDlgDelRes(parent, companions, ei, std::move(runs)).Run();
}

void ShowRunOptions(QWidget* parent, const RunRecord& run) {
    Dialog dialog(parent, "Run Options");
    dialog.SetContent(Column({"&Run Options", RunOptionsBox(RunOptionsText(run))}));
    dialog.Run();
}

// True for Open, false for Save.
bool AskToOpenResults(QWidget* parent, const QString& resultName) {
    return CDlgProcessRes(parent, resultName).Run();
}

}  // namespace zarnms
