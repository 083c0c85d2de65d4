#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// The verdicts on the spectra of an evaluation library.
namespace zarnms {

class CSpectrum;
class SharedState;

/// The local time as evaluations and logs state it.
QString EvaluationTimeStamp();

/// What the user chose in the evaluation dialog besides the evaluator's name.
struct EvaluationChoice {
    /// -1 for none yet, else Hold, Reject or Accept.
    int status = -1;
    QString reason;
};

/// Gives the new evaluation line: status, time, evaluator and reason, between TABs. The dialog opens with `choice`,
/// and OK gives back the one made, so that a caller whose store then fails can offer it again. Cancel leaves
/// `evaluator` and `choice` as they are.
[[nodiscard]] std::optional<QString> RunEvaluationDialog(QWidget* parent, const QStringList& earlierLines,
                                                         QString& evaluator, EvaluationChoice& choice);

/// The same for a library spectrum, with its earlier evaluations and the remembered evaluator.
[[nodiscard]] std::optional<QString> GetEvaluationComment(SharedState& workbench, const CSpectrum& spectrum);

/// Records a new evaluation of the library spectrum through `store`, which gives false, with its reason told, when
/// the library could not take it: the dialog then opens again with what was chosen, until it is stored or cancelled.
/// Whether it was stored.
[[nodiscard]] bool RecordEvaluation(SharedState& workbench, const CSpectrum& spectrum,
                                    const std::function<bool(const QString& evaluation)>& store);

}  // namespace zarnms
