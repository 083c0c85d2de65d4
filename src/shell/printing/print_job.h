#pragma once

#include <QRect>
#include <QStringList>

#include <functional>

class QPainter;
class QPrinter;
class QWidget;

namespace zarnms {

/// Something laid out on pages. A job gets a painter with the print font and the page inside one-inch margins.
/// It may be laid out and printed several times, as in a preview.
class CPrintJob {
public:
    virtual ~CPrintJob() = default;

    /// Each tells the user of a failure, and returns whether anything was printed. A progress window counts the pages
    /// and may cancel them, which prints nothing. The print dialog and the preview start from the printer or file and
    /// the page that the last print dialog of the run was left with.
    [[nodiscard]] bool Print(QWidget* parent);
    [[nodiscard]] bool PrintOnDefaultPrinter();
    /// A PDF file is replaced only when it was written whole; what stood there before is otherwise kept.
    [[nodiscard]] bool PrintTo(QPrinter& printer);

    /// Opens the print dialog only where there is no default printer, so that a PDF file can still be had.
    [[nodiscard]] bool PrintWithoutAskingIfPossible(QWidget* parent);

    void Preview(QWidget* parent);

    /// Lines at the top of every page that say what the pages are of, such as the search of a hit list. The job has
    /// the rest of the page.
    void SetHeading(QStringList lines) { heading = std::move(lines); }

protected:
    /// Lays the job out and counts its pages.
    virtual int OnBeginPrinting(QPainter& painter, const QRect& area) = 0;

    /// Called for every page in order, counting from 0.
    virtual void OnPrint(QPainter& painter, const QRect& area, int page) = 0;

    /// In the margin below the area.
    static void DrawPageNumber(QPainter& painter, const QRect& area, int page, int pageCount);

private:
    /// `file` names the file that the pages go to, for the message when one of them cannot be written; empty when
    /// they go to a printer.
    [[nodiscard]] bool PrintPages(QPrinter& printer, const QString& file = {});

    QStringList heading;
    bool previewing = false;
};

/// One page with one drawing.
class DrawingPrintJob final : public CPrintJob {
public:
    using Drawing = std::function<void(QPainter&, const QRect&)>;

    explicit DrawingPrintJob(Drawing draw) : draw(std::move(draw)) {}

private:
    int OnBeginPrinting(QPainter&, const QRect&) override { return 1; }
    void OnPrint(QPainter& painter, const QRect& area, int page) override;

    Drawing draw;
};

}  // namespace zarnms
