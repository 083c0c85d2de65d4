#pragma once

#include <optional>
#include <vector>

#include "deconv/model/runs/run_record.h"

class QWidget;

// The dialogs about runs that have ended. A list of runs is not empty, and its runs are of one kind.
namespace zarnms {

struct CompanionPrograms;

[[nodiscard]] std::optional<RunRecord> ChooseRunToReopen(QWidget* parent, const std::vector<RunRecord>& runs);

/// Deletes the results that the user ticks.
void OfferRunsForDeletion(QWidget* parent, const CompanionPrograms& companions, std::vector<RunRecord> runs);

void ShowRunOptions(QWidget* parent, const RunRecord& run);

/// Announces a run that has ended in the background. True when the user wants to see its results now.
bool AskToOpenResults(QWidget* parent, const QString& resultName);

}  // namespace zarnms
