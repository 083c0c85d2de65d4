#include "shell/printing/print_job.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "drawing/painting.h"
#include "platform/messages.h"
#include "platform/strings.h"

namespace zarnms {

bool CPrintJob::Print(QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return dialog.exec() == QDialog::Accepted && PrintTo(printer);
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
    QPrintPreviewDialog dialog(&printer, parent);
    // A page that cannot be drawn has been reported, and the preview shows what was drawn.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                     [this](QPrinter* target) { static_cast<void>(PrintTo(*target)); });
    dialog.resize(820, 700);
    dialog.exec();
}

bool CPrintJob::PrintTo(QPrinter& printer) {
    constexpr int printFontPoints = 9;
    printer.setDocName(QGuiApplication::applicationDisplayName());
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowMessageById(Message::CannotStartPage);
        return false;
    }
    SelectPointFont(painter, printFontPoints);
    const QRect area = GetPrintableRect(printer);

    const int pageCount = OnBeginPrinting(painter, area);
    if (pageCount == 0) {
        printer.abort();
        return false;
    }
    for (int page = 0; page < pageCount; ++page) {
        if (page > 0 && !printer.newPage()) {
            printer.abort();
            ShowMessageById(Message::CannotStartPage);
            return false;
        }
        const PainterScope scope(painter);
        OnPrint(painter, area, page);
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        ShowMessageById(Message::CannotEndPage);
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
