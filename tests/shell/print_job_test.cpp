#include "shell/printing/print_job.h"

#include <QPainter>
#include <QPrinter>
#include <gmock/gmock.h>

#include "base/files.h"
#include "platform/strings.h"
#include "support/full_disk.h"
#include "support/qt/recorders.h"
#include "support/temp_folder.h"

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
        for (int line = 0; line < 40; ++line)
            painter.drawText(area.left(), area.top() + line * 100, Sprintf("line %d of the page", line));
    });
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(FromPath(path));

    for (const rlim_t room : {100, 3000}) {
        const test::FullDisk full(room);
        EXPECT_FALSE(job.PrintTo(printer));
    }
    EXPECT_EQ(ReadFile(path), "old pages");
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_THAT(messages.texts[1].toStdString(), HasSubstr("cannot write " + path.string()));

    ASSERT_TRUE(job.PrintTo(printer));
    EXPECT_THAT(ReadFile(path), StartsWith("%PDF"));
    EXPECT_EQ(printer.outputFileName(), FromPath(path));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1) << "a temporary file was left behind";
}

}  // namespace
}  // namespace zarnms
