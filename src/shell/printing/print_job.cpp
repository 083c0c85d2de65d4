#include "shell/printing/print_job.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>

#include "base/error.h"
#include "base/files.h"
#include "drawing/painting.h"
#include "platform/messages.h"
#include "platform/progress.h"
#include "platform/strings.h"
#include "shell/dialogs/dialog.h"

namespace zarnms {
namespace {

/// Whether a PDF file that the printer wrote holds every byte it sent. The printer counts the bytes as it sends them
/// and writes where its cross-reference table begins at the end, so a part lost to a full disk shows as a table that
/// is not where the end says, or as no end.
bool IsWholePdf(std::string_view bytes) {
    constexpr std::string_view table = "xref";
    constexpr std::string_view tableStart = "startxref";
    const std::string_view content = bytes.substr(0, bytes.find_last_not_of(" \r\n") + 1);
    const auto mark = content.rfind(tableStart);
    if (!content.ends_with("%%EOF") || mark == std::string_view::npos)
        return false;
    std::string_view offsetText = content.substr(mark + tableStart.size());
    offsetText.remove_prefix(std::min(offsetText.find_first_not_of(" \r\n"), offsetText.size()));
    std::size_t offset = 0;
    const auto [end, error] = std::from_chars(offsetText.data(), offsetText.data() + offsetText.size(), offset);
    return error == std::errc() && end != offsetText.data() && offset < mark &&
           content.substr(offset).starts_with(table);
}

/// What the print dialog was last left with: the printer or the PDF file, and the page. The next print dialog and
/// preview of the run start from it, so that reports printed one after another go where the first one went, rather
/// than to the file that the dialog would propose afresh each time.
struct PrinterChoice {
    QString printer;
    QString file;
    std::optional<QPageLayout> page;
};

PrinterChoice& LastChoice() {
    static PrinterChoice choice;
    return choice;
}

void OfferLastChoice(QPrinter& printer) {
    const PrinterChoice& choice = LastChoice();
    if (!choice.file.isEmpty())
        printer.setOutputFileName(choice.file);
    else if (!choice.printer.isEmpty())
        printer.setPrinterName(choice.printer);
    if (choice.page)
        printer.setPageLayout(*choice.page);
}

void KeepChoice(const QPrinter& printer) {
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    LastChoice() = {.printer = toFile ? QString() : printer.printerName(),
                    .file = toFile ? printer.outputFileName() : QString(),
                    .page = printer.pageLayout()};
}

}  // namespace

bool CPrintJob::Print(QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    OfferLastChoice(printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    KeepChoice(printer);
    return PrintTo(printer);
}

bool CPrintJob::PrintOnDefaultPrinter() {
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (defaultPrinter.isNull()) {
        ShowError("there is no default printer.");
        return false;
    }
    QPrinter printer(defaultPrinter, QPrinter::HighResolution);
    return PrintTo(printer);
}

bool CPrintJob::PrintWithoutAskingIfPossible(QWidget* parent) {
    return QPrinterInfo::defaultPrinter().isNull() ? Print(parent) : PrintOnDefaultPrinter();
}

void CPrintJob::Preview(QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    OfferLastChoice(printer);
    QPrintPreviewDialog dialog(&printer, parent);
    // A page that cannot be drawn has been reported, and the preview shows what was drawn.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [this](QPrinter* target) {
        previewing = true;
        static_cast<void>(PrintTo(*target));
        previewing = false;
    });
    dialog.resize(820, 700);
    FitOnScreen(dialog);
    dialog.exec();
}

bool CPrintJob::PrintTo(QPrinter& printer) {
    // A preview draws the pages through an engine of its own and writes no file.
    const bool writesFile = printer.outputFormat() == QPrinter::PdfFormat && printer.paintEngine() &&
                            printer.paintEngine()->type() == QPaintEngine::Pdf;
    const QString target = writesFile ? printer.outputFileName() : QString();
    if (target.isEmpty())
        return PrintPages(printer);

    // The printer writes its file in place and says nothing when the disk fills up, so the pages go to a file beside
    // it that takes the old one's place only once it is known to be whole.
    std::optional<AtomicFile> file;
    try {
        file.emplace(ToPath(target));
    } catch (const Error& error) {
        ShowMessageText(Message::CannotStartPage,
                        MessageText(Message::CannotStartPage) + '\n' + FromUtf8(error.what()));
        return false;
    }
    printer.setOutputFileName(FromPath(file->TemporaryPath()));
    const bool printed = PrintPages(printer, target);
    printer.setOutputFileName(target);
    if (!printed)
        return false;
    try {
        if (!IsWholePdf(ReadFile(file->TemporaryPath())))
            throw Error("cannot write {}: part of it did not reach the disk, which may be full", target.toStdString());
        file->Commit();
    } catch (const Error& error) {
        ShowError(FromUtf8(error.what()) + ".\nThe file is as it was. Free some space, or print to another folder.");
        return false;
    }
    return true;
}

bool CPrintJob::PrintPages(QPrinter& printer, const QString& file) {
    // The file's writer tells nothing but that a page failed, which for a file is the disk that is full.
    const auto tell = [&file](Message message) {
        if (file.isEmpty())
            ShowMessageById(message);
        else
            ShowMessageText(message, MessageText(message) + '\n' +
                                         Sprintf("%s could not be written: the disk may be full, or the file too "
                                                 "large for it. The file is as it was.",
                                                 file));
    };
    constexpr int printFontPoints = 9;
    printer.setDocName(QGuiApplication::applicationDisplayName());
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowMessageById(Message::CannotStartPage);
        return false;
    }
    SelectPointFont(painter, printFontPoints);
    const QRect printable = GetPrintableRect(printer);
    constexpr int headingFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const QString headingText = heading.join('\n');
    const int headingHeight = headingText.isEmpty()
                                  ? 0
                                  : painter.boundingRect(printable, headingFlags, headingText).height() +
                                        painter.fontMetrics().lineSpacing() / 2;
    const QRect area = printable.adjusted(0, headingHeight, 0, 0);

    const int pageCount = OnBeginPrinting(painter, area);
    if (pageCount == 0) {
        printer.abort();
        return false;
    }
    // Thousands of pages take a while. The preview draws its pages in the middle of its own work, which no other
    // window may interrupt, and shows what was drawn.
    const std::unique_ptr<Progress> progress = previewing ? nullptr : OpenProgress("Printing", 0, pageCount);
    for (int page = 0; page < pageCount; ++page) {
        if (progress) {
            progress->SetString(ProgressLine::First, Sprintf("Page %d of %d", page + 1, pageCount));
            progress->SetPos(page);
            // Cancel is no failure: nothing is printed, and a file keeps what it held.
            if (progress->IsCanceled()) {
                printer.abort();
                return false;
            }
        }
        if (page > 0 && !printer.newPage()) {
            printer.abort();
            tell(Message::CannotStartPage);
            return false;
        }
        const PainterScope scope(painter);
        if (!headingText.isEmpty())
            painter.drawText(printable, headingFlags, headingText);
        OnPrint(painter, area, page);
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        tell(Message::CannotEndPage);
        return false;
    }
    return true;
}

void CPrintJob::DrawPageNumber(QPainter& painter, const QRect& area, int page, int pageCount) {
    const QRect withFooter = area.adjusted(0, 0, 0, 2 * painter.fontMetrics().height());
    painter.drawText(withFooter, Qt::AlignHCenter | Qt::AlignBottom, Sprintf("Page %d of %d", page + 1, pageCount));
}

void DrawingPrintJob::OnPrint(QPainter& painter, const QRect& area, int) {
    painter.setClipRect(area);
    draw(painter, area);
}

}  // namespace zarnms
