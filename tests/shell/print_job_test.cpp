/*
 * Tests that printing to a PDF replaces an existing file only once the whole document has been
 * written. A failure for lack of room and a cancel both have to leave the old text and no second
 * file in the folder, and the same job and printer must then still print. The last test goes
 * through the print dialog twice, to see the first file name offered again.
 */
#include "shell/printing/print_job.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <gmock/gmock.h>

#include "base/files.h"
#include "platform/strings.h"
#include "support/full_disk.h"
#include "support/qt/recorders.h"
#include "support/temp_folder.h"
#include "support/widgets/user.h"

namespace zarnms {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

TEST(PrintJob, APdfFileTakesThePlaceOfTheOldOneOnlyWhenItIsWrittenWhole) {
    const test::TempFolder folder;
    const fs::path path = folder.Write("pages.pdf", "old pages");
    test::MessageRecorder messages;
    DrawingPrintJob job([](QPainter& painter, const QRect& area) {
        // Enough text for the PDF to outgrow the larger room of 3000 below; a shorter one would
        // fit, and that attempt would succeed.
        for (int line = 0; line < 40; ++line)
            painter.drawText(area.left(), area.top() + line * 100, Sprintf("line %d of the page", line));
    });
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(FromPath(path));

    for (const rlim_t room : {100, 3000}) {
        // Made anew in each round, so that the limit is gone before the next one and before the
        // print that has to succeed.
        const test::FullDisk full(room);
        EXPECT_FALSE(job.PrintTo(printer));
    }
    EXPECT_EQ(ReadFile(path), "old pages");
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_THAT(messages.texts[1].toStdString(), HasSubstr("cannot write " + path.string()));

    ASSERT_TRUE(job.PrintTo(printer));
    EXPECT_THAT(ReadFile(path), StartsWith("%PDF"));
    // The caller's printer has to keep the name it was given, even if the pages were first written
    // under another.
    EXPECT_EQ(printer.outputFileName(), FromPath(path));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1) << "a temporary file was left behind";
}

/// Pages that each say which they are.
class NumberedPages final : public CPrintJob {
public:
    explicit NumberedPages(int count) : count(count) {}

    std::vector<int> printed;

private:
    int OnBeginPrinting(QPainter&, const QRect&) override {
        // Cleared at each start, so that the second run of the same job counts 30 pages and not
        // 35.
        printed.clear();
        return count;
    }
    void OnPrint(QPainter& painter, const QRect& area, int page) override {
        printed.push_back(page);
        DrawPageNumber(painter, area, page, count);
    }

    int count;
};

TEST(PrintJob, ManyPagesShowTheirProgressAndCancelLeavesTheFileAsItWas) {
    const test::TempFolder folder;
    const fs::path path = folder.Write("report.pdf", "old pages");
    test::MessageRecorder messages;
    test::ProgressRecorder progress;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(FromPath(path));
    NumberedPages job(30);

    progress.checksBeforeCancel = 5;
    EXPECT_FALSE(job.PrintTo(printer));
    // Five checks let five pages through, 0 to 4, so the job asks about a cancel once for each
    // page.
    EXPECT_THAT(job.printed, ElementsAre(0, 1, 2, 3, 4));
    EXPECT_EQ(ReadFile(path), "old pages");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1) << "a temporary file was left behind";
    EXPECT_TRUE(messages.texts.isEmpty()) << "a cancel is no failure";

    progress.checksBeforeCancel = INT_MAX;
    ASSERT_TRUE(job.PrintTo(printer));
    EXPECT_EQ(job.printed.size(), 30);
    EXPECT_THAT(progress.titles, ElementsAre("Printing", "Printing"));
    // Pages count from 0 in OnPrint and from 1 for the user: the last is 29 there and 30 here.
    EXPECT_EQ(progress.shown[0], "Page 30 of 30");
    EXPECT_THAT(ReadFile(path), StartsWith("%PDF"));
}

TEST(PrintJob, ThePrintDialogOffersTheFileThatTheLastOneOfTheRunPrintedTo) {
    const test::TempFolder folder;
    const QString first = FromPath(folder.Path() / "first report.pdf");
    NumberedPages job(2);
    test::DialogDriver dialogs;
    QString offered;
    // Print does not return while its dialog is open, so both handlers are set beforehand, in the
    // order of the dialogs.
    dialogs.Expect([&](QDialog& dialog) {
        // The file is the dialog's last printer, whatever printers the machine has.
        auto* printers = dialog.findChild<QComboBox*>("printers");
        ASSERT_TRUE(printers);
        printers->setCurrentIndex(printers->count() - 1);
        dialog.findChild<QLineEdit*>("filename")->setText(first);
        dialog.accept();
    });
    dialogs.Expect([&](QDialog& dialog) { offered = dialog.findChild<QLineEdit*>("filename")->text(); });

    ASSERT_TRUE(job.Print(nullptr));
    EXPECT_THAT(ReadFile(ToPath(first)), StartsWith("%PDF"));
    EXPECT_FALSE(job.Print(nullptr)) << "the second dialog was cancelled";
    EXPECT_EQ(offered, first);
}

}  // namespace
}  // namespace zarnms
