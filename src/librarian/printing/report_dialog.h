#pragma once

#include <QStringList>

#include <vector>

#include "librarian/printing/spectrum_report.h"

namespace zarnms {

class SharedState;

/// Lets the user choose among spectra, by their stored names, and what the report holds. Returns the positions chosen:
/// none on Cancel, which leaves the options as they were.
std::vector<int> RunPrintReportDialog(QWidget* parent, const QStringList& names, CReportOptions& options,
                                      bool hasSearchSpectrum);

/// The Librarian's report. True when something was sent to the printer.
[[nodiscard]] bool PrintSpecListReport(SharedState& workbench, const ReportStyle& style);

}  // namespace zarnms
