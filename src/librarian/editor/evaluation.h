#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// The verdicts on the spectra of an evaluation library.
namespace zarnms {

class CSpectrum;
class SharedState;

/// The local time as evaluations and logs state it.
QString EvaluationTimeStamp();

/// Gives the new evaluation line: status, time, evaluator and reason, between TABs. The dialog opens with `reason`,
/// and OK gives back the one typed, so that a caller whose store then fails can offer it again. Cancel leaves
/// `evaluator` and `reason` as they are.
[[nodiscard]] std::optional<QString> RunEvaluationDialog(QWidget* parent, const QStringList& earlierLines,
                                                         QString& evaluator, QString& reason);

/// The same for a library spectrum, with its earlier evaluations and the remembered evaluator.
[[nodiscard]] std::optional<QString> GetEvaluationComment(SharedState& workbench, const CSpectrum& spectrum);

}  // namespace zarnms
