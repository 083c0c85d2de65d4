/*
 * Builds the TAB-separated line that states a verdict on a spectrum, and repeats the question
 * while that line cannot be stored. RunEvaluationDialog does the common work: it runs the dialog
 * on copies of the name and choice, and hands them back with the line after OK.
 * GetEvaluationComment returns the line to its caller, whereas RecordEvaluation passes it to a
 * store callback in a loop. Both read the earlier evaluations through the spectrum's locator and
 * share the remembered evaluator name.
 */
#include "librarian/editor/evaluation.h"

#include <QDateTime>
#include <QGroupBox>

#include "common/engine_client/spectrum_texts.h"
#include "common/spectrum/spectrum.h"
#include "librarian/editor/editor_fields.h"
#include "platform/messages.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"
#include "shell/shared_state.h"

namespace zarnms {
namespace {

// Indexed by the status, so the order has to match the radio button values 0, 1 and 2.
constexpr const char* statusWords[] = {"Hold", "Reject", "Accept"};
constexpr int noStatus = -1;

class CDlgEvalInfo : public Dialog {
public:
    CDlgEvalInfo(QWidget* parent, const QStringList& earlierLines, QString knownEvaluator,
                 const EvaluationChoice& initial)
        : Dialog(parent, "Evaluation", "evaluation"),
          status(initial.status),
          evaluator(std::move(knownEvaluator)),
          reason(initial.reason) {
        QLineEdit* name = RequiredText(fields, evaluator, "Enter your name");
        const auto verdicts = fields.RadioButtons(status, {{0, "H&old"}, {1, "Re&ject"}, {2, "&Accept"}});
        // One check on the first button covers the whole group. It also keeps -1 from being used
        // as an index into statusWords.
        fields.Check(verdicts[0], [this] {
            if (status == noStatus)
                ShowMessage("Select Status");
            return status != noStatus;
        });
        QLineEdit* why = RequiredText(fields, reason, "No Reason entered");
        SetContent(Column({Form({{"&Evaluator", name},
                                 {"Status", Row({verdicts[0], verdicts[1], verdicts[2], Stretch()})},
                                 {"&Reason", why}}),
                           Group("Previous evaluations", Column({EvaluationList(earlierLines)}))}));
    }

    int status;
    QString evaluator;
    QString reason;
};

}  // namespace

QString EvaluationTimeStamp() {
    return QDateTime::currentDateTime().toString("yyyy-MM-dd-HH:mm:ss");
}

std::optional<QString> RunEvaluationDialog(QWidget* parent, const QStringList& earlierLines, QString& evaluator,
                                           EvaluationChoice& choice) {
    CDlgEvalInfo dialog(parent, earlierLines, evaluator, choice);
    if (!dialog.Run())
        return std::nullopt;
    evaluator = dialog.evaluator;
    choice = {.status = dialog.status, .reason = dialog.reason};
    // The time is taken after OK, not when the dialog opens. The order of the four fields matches
    // the columns of EvaluationList.
    return QStringList{statusWords[dialog.status], EvaluationTimeStamp(), evaluator, choice.reason}.join('\t');
}

std::optional<QString> GetEvaluationComment(SharedState& workbench, const CSpectrum& spectrum) {
    EvaluationChoice choice;
    return RunEvaluationDialog(workbench.MainWindow(), ReadSpectrumComment(spectrum->locator), workbench.Evaluator(),
                               choice);
}

bool RecordEvaluation(SharedState& workbench, const CSpectrum& spectrum,
                      const std::function<bool(const QString& evaluation)>& store) {
    // Kept outside the loop, so that the round after a failed store starts from the last status
    // and reason.
    EvaluationChoice choice;
    for (;;) {
        // The earlier evaluations are read again in each round, and the evaluator's name stays
        // remembered even if the store then fails.
        const auto evaluation = RunEvaluationDialog(workbench.MainWindow(), ReadSpectrumComment(spectrum->locator),
                                                    workbench.Evaluator(), choice);
        if (!evaluation)
            return false;
        if (store(*evaluation))
            return true;
    }
}

}  // namespace zarnms
