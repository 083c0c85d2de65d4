// Sorbix: a window with the ion chromatograms of some MS/MS spectra of a run.

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProgressDialog>
#include <QVBoxLayout>

#include <cstdlib>

#include "base/error.h"
#include "base/files.h"
#include "drawing/painting.h"
#include "drawing/plot/time_plot.h"
#include "drawing/view_style.h"
#include "platform/messages.h"
#include "platform/strings.h"
#include "sorbix/ion_chromatograms.h"

namespace zarnms::sorbix {
namespace {

/// Enough for the apex of a broad peak that was fragmented on its flank.
constexpr double minutesAroundSpectra = 2;
/// Above the highest point, for the legend.
constexpr double headroom = 1.15;
// In pixels, both the size of a triangle and its distance above the zero line.
constexpr int markSize = 5;

// Draws all ions over common axes. Nothing derived is stored: each painting works out the axes
// from the ions and `wholeRun`, so a change of range needs only a repaint.
class IonPlot final : public QWidget {
public:
    explicit IonPlot(std::vector<IonChromatogram> ions) : ions(std::move(ions)) {
        setBackgroundRole(QPalette::Base);
        setForegroundRole(QPalette::Text);
        setAutoFillBackground(true);
    }

    void ShowWholeRun(bool whole) {
        wholeRun = whole;
        update();
    }

    QSize sizeHint() const override { return {800, 420}; }

private:
    // Spans the requested spectra of all ions with a margin, or the whole traces. Spectra at 10.5
    // and 12 minutes give 8.5 to 14; one at 1 minute makes the axis start at 0, not -1.
    PlotAxis TimeAxis() const {
        std::vector<double> times;
        for (const IonChromatogram& ion : ions) {
            times.insert(times.end(), ion.spectrumTimes.begin(), ion.spectrumTimes.end());
            // A trace is empty when the run has no survey scans of that polarity, and then has no
            // front or back.
            if (wholeRun && !ion.trace.empty())
                times.insert(times.end(), {ion.trace.front().retentionTime, ion.trace.back().retentionTime});
        }
        // `minmax` needs at least one value. There is one, since a request names at least one scan
        // and each ion holds the time of a spectrum.
        const auto [first, last] = std::ranges::minmax(times);
        const double margin = wholeRun ? 0 : minutesAroundSpectra;
        return {"RT/min", std::max(first - margin, 0.0), last + margin};
    }

    // Only points within the shown time count, so a tall peak elsewhere in the run doesn't flatten
    // the visible ones. A highest point of 2000 gives an axis up to 2300.
    PlotAxis IntensityAxis(const PlotAxis& time) const {
        // Keeps the axis from having no height when the shown traces are empty or zero.
        double highest = 1;
        for (const IonChromatogram& ion : ions) {
            for (const auto& [minutes, intensity] : ion.trace) {
                if (minutes >= time.low && minutes <= time.high)
                    highest = std::max(highest, intensity);
            }
        }
        return {"Intensity", 0, highest * headroom};
    }

    // The index picks both the colour and the line of the legend. Colours repeat after four, so
    // the fifth ion has that of the first.
    void DrawIon(QPainter& painter, const TimePlot& plot, std::size_t index) const {
        static constexpr std::array colors{blueColor, redColor, greenColor, magentaColor};
        const IonChromatogram& ion = ions[index];
        const QColor color = ToQColor(LegibleOn(CurrentTheme().window, colors[index % colors.size()]));
        painter.setPen(color);
        painter.setBrush(color);

        std::vector<QPointF> points;
        points.reserve(ion.trace.size());
        for (const auto& [minutes, intensity] : ion.trace)
            points.emplace_back(minutes, intensity);
        plot.DrawTrace(points, TimePlot::Side::Left);
        for (const double minutes : ion.spectrumTimes) {
            const QPointF foot = plot.PointOf(minutes, 0, TimePlot::Side::Left);
            DrawTriangle(painter, foot - QPointF(0, markSize), markSize, Direction::Up);
        }
        // Moves the top of the text down by one line for each earlier ion, so the legends don't
        // overlap.
        painter.drawText(plot.DataRect().adjusted(0, static_cast<double>(index) * fontMetrics().height(), 0, 0),
                         Qt::AlignRight | Qt::AlignTop,
                         QString::fromStdString(ion.name) + Sprintf("  m/z %.4f", ion.mz));
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The time axis comes first, because the intensity axis is scaled to the points within it.
        const PlotAxis time = TimeAxis();
        const TimePlot plot(painter, rect(), time, IntensityAxis(time));
        if (!plot.IsLargeEnough())
            return;
        plot.DrawAxes();
        for (std::size_t index = 0; index < ions.size(); ++index)
            DrawIon(painter, plot, index);
    }

    std::vector<IonChromatogram> ions;
    bool wholeRun = false;
};

/// The user closed the window that told of the reading.
struct Cancelled {};

/// A run of gigabytes takes half a minute to read, and nothing would show meanwhile that the program had started.
std::vector<IonChromatogram> ReadShowingProgress(const Request& request, const QString& title) {
    // The callback runs after every scan; handling events each time would slow the reading.
    constexpr int refreshMs = 100;
    // Equal limits make the bar show activity without an end, as the number of scans isn't known
    // beforehand.
    QProgressDialog progress(Sprintf("Reading %s...", FromPath(request.dataFile.filename())), "Cancel", 0, 0);
    progress.setWindowTitle(title);
    // By default Qt holds the dialog back for some seconds.
    progress.setMinimumDuration(0);
    progress.setMinimumWidth(progress.fontMetrics().horizontalAdvance(title) + 200);
    progress.show();
    QElapsedTimer sinceRefresh;
    sinceRefresh.start();
    // The reading runs in the thread of the interface, so the dialog can respond only from within
    // this callback.
    return ExtractIonChromatograms(request, [&](int scans) {
        if (sinceRefresh.elapsed() < refreshMs)
            return;
        sinceRefresh.restart();
        progress.setLabelText(Sprintf("Reading %s: %d scans", FromPath(request.dataFile.filename()), scans));
        // Repaints the dialog and delivers a press of Cancel, which the next check then sees. The
        // exception ends the reading and is caught in `ShowWindow`.
        QApplication::processEvents();
        if (progress.wasCanceled())
            throw Cancelled();
    });
}

int ShowWindow(const Request& request) {
    const QString subject = FromPath(request.dataFile.filename()) + ' ' + QString::fromStdString(request.heading);
    const QString title = "Sorbix - " + subject.trimmed();
    std::vector<IonChromatogram> ions;
    try {
        ions = ReadShowingProgress(request, title);
    } catch (const Cancelled&) {
        // Cancelling is the user's choice, so it is not reported as a failure.
        return EXIT_SUCCESS;
    }
    auto* plot = new IonPlot(std::move(ions));
    auto* wholeRun = new QCheckBox("&Whole run");
    QObject::connect(wholeRun, &QCheckBox::toggled, plot, &IonPlot::ShowWholeRun);
    auto* footer = new QHBoxLayout;
    footer->addWidget(new QLabel("Triangles mark the MS/MS spectra."), 1);
    footer->addWidget(wholeRun);

    // Adding the layouts below makes the window the parent of the plot, label and checkbox, which
    // it deletes when it goes out of scope. It must therefore live until `exec` returns.
    QWidget window;
    window.setWindowTitle(title);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(plot, 1);
    column->addLayout(footer);
    window.show();
    return QApplication::exec();
}

}  // namespace
}  // namespace zarnms::sorbix

int main(int argc, char** argv) {
    using namespace zarnms;
    TakeFileSizeLimitAsFullDisk();
    TakeClosedPipeAsUnwritable();
    LoadUnwinderNow();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Declared outside the `try` so that it lasts until the window is shown; a failed parse
    // returns before it is used.
    std::optional<sorbix::Request> request;
    try {
        // Parsed before the application exists, so wrong usage is reported on standard error
        // without needing a display.
        request = sorbix::ParseRequest(arguments);
    } catch (const Error& error) {
        PrintToStandardError(error.what());
        return EXIT_FAILURE;
    }

    // A name that looks like one of Qt's options is still a name.
    int qtArgumentCount = 1;
    // Qt keeps a reference to the count, which must outlive the application. With a count of 1 it
    // sees just the program's name.
    const QApplication application(qtArgumentCount, argv);
    try {
        return sorbix::ShowWindow(*request);
    } catch (const Error& error) {
        QMessageBox box(QMessageBox::Warning, "Sorbix", error.what());
        // Otherwise Qt may take a message with angle brackets, as from a file name, for rich text.
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return EXIT_FAILURE;
    }
}
