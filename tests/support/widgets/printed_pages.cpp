/*
 * Prints a job to a PDF file and has `pdftotext` read it back, giving one text per page, or none
 * if the job does not print.
 */
#include "support/widgets/printed_pages.h"

#include <QPrinter>
#include <QProcess>

#include "base/text.h"
#include "platform/strings.h"
#include "shell/printing/print_job.h"
#include "support/temp_folder.h"

namespace zarnms::test {

std::vector<std::string> PrintedPages(CPrintJob& job, const QString& name) {
    const TempFolder scratch;
    const QString kept = qEnvironmentVariable("ZARNMS_SCREENSHOTS");
    // The PDF outlives the call only if the variable is set and a name is given; otherwise it goes
    // with `scratch`.
    const QString path = kept.isEmpty() || name.isEmpty() ? FromPath(scratch / "job.pdf") : kept + '/' + name + ".pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    if (!job.PrintTo(printer))
        return {};

    QProcess reader;
    reader.start("pdftotext", {"-raw", path, "-"});
    reader.waitForFinished();
    const std::string text = reader.readAllStandardOutput().toStdString();
    // `pdftotext` ends each page with a form feed.
    const auto pages = Words(text, "\f");
    return {pages.begin(), pages.end()};
}

}  // namespace zarnms::test
