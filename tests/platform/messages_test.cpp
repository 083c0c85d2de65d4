/*
 * Checks which texts, icons and exit code reach a recorder when messages are shown, and what
 * questions answer when nobody can reply. Each recording test creates its recorder before showing
 * anything, then compares the collected texts in order.
 */
#include "platform/messages.h"

#include <gmock/gmock.h>

#include "support/qt/recorders.h"

namespace zarnms {
namespace {

using testing::ElementsAre;

TEST(Messages, TheRangeDecidesPrefixIconAndExit) {
    test::MessageRecorder recorder;
    ShowMessageById(Message::SearchFailed, -3);
    ShowMessageById(Message::TooManySimilarSpectra);
    // The cast makes a number without a text of its own, which is shown as unknown.
    ShowMessageById(static_cast<Message>(4190));
    // This must come before the fatal message below, which sets the exit code.
    EXPECT_FALSE(recorder.exitCode);
    ShowMessageById(Message::CannotOpenLibraries);

    EXPECT_THAT(
        recorder.texts,
        ElementsAre("Error: search failed with error code: -3. ",
                    "Warning:too many similar spectra. Search may be incomplete...", "Unknown error detected: 4190",
                    "Error: Libraries cannot be opened.\nThis is the fatal error, now terminating."));
    EXPECT_EQ(recorder.icons[1], MessageIcon::Information);
    EXPECT_EQ(recorder.exitCode, 4303);
}

TEST(Messages, WhileTellingOnceARepeatedTextIsShownOnlyTheFirstTime) {
    test::MessageRecorder recorder;
    {
        const ScopedTellingOnce once;
        for (const char* text : {"disk full", "other", "disk full"})
            ShowMessage(text);
        ShowMessageById(Message::CannotOpenLibraries);
    }
    // The scope has ended, so the same text is shown again, as the fourth one recorded.
    ShowMessage("disk full");
    EXPECT_THAT(
        recorder.texts,
        ElementsAre("disk full", "other",
                    "Error: Libraries cannot be opened.\nThis is the fatal error, now terminating.", "disk full"));
    EXPECT_EQ(recorder.exitCode, 4303) << "the end of the program passes through";
}

TEST(Messages, AnArgumentIsNeverReadAsAFormat) {
    // Formatting the finished text again would take the %s for a placeholder.
    EXPECT_EQ(MessageText(Message::InvalidFormula, QString("100%s α")), "invalid chemical formula: 100%s α.");
}

TEST(Messages, WithNobodyToAskNothingChanges) {
    EXPECT_FALSE(AskYesNo("Delete?"));
    EXPECT_EQ(Ask3({}, "Overwrite?", "Overwrite", "Append", "Cancel"), Choice::Cancel);
}

}  // namespace
}  // namespace zarnms
