#pragma once

#include <QStringList>

#include <span>
#include <vector>

#include "librarian/printing/spectrum_report.h"

namespace zarnms {

class SharedState;

/// Lets the user choose among spectra, by their stored names, and what the report holds. Returns the positions chosen:
/// none on Cancel, which leaves the options as they were. Each name is numbered as its list numbers it, by `numbers`
/// where given, else by its position from 1.
std::vector<int> RunPrintReportDialog(QWidget* parent, const QStringList& names, CReportOptions& options,
                                      bool hasSearchSpectrum, std::span<const int> numbers = {});

/// The Librarian's report. True when something was sent to the printer.
[[nodiscard]] bool PrintSpecListReport(SharedState& workbench, const ReportStyle& style);

}  // namespace zarnms
