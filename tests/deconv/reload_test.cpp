#include <QListWidget>
#include <QPlainTextEdit>
#include <gmock/gmock.h>

#include "base/files.h"
#include "deconv/ui/panes/chromatogram_view.h"
#include "deconv/ui/panes/result_list_view.h"
#include "deconv/ui/results_document.h"
#include "shell/commands/chromatogram_command_ids.h"
#include "shell/printing/print_job.h"
#include "support/qt/started_engine.h"
#include "support/widgets/printed_pages.h"
#include "support/widgets/test_workbench.h"
#include "support/widgets/user.h"

namespace zarnms::test {
namespace {

using testing::HasSubstr;
using namespace std::string_literals;

struct ResultsReload : testing::Test, StartedEngine {
    /// Opens the window as a start of the program does, set to reload the results of "a".
    CDravoDoc& Open(TestWorkbench& bench) {
        bench.UserProfile().SetInt("Dravo Results", "Reload chromatogram", 1);
        bench.UserProfile().SetString("Dravo Results", "RAW", "a");
        return bench.Open<CDravoDoc>();
    }

    void WriteResult(const std::string& name, std::string_view text) const {
        folder.Write("identifications/" + name, text);
    }
};

const std::string record = "\"/runs/a.cdf\"\t\"a\"\t0\t3\r\n12\t16974081\t0\t0\t20\t2\t1\t\"\"\r\nmainlib\r\n";
const std::string table =
    "Num\tUnknown\tRank\tMF\tMatch no RI\tR.Match\tId\tLibrary\tInChIKey\tProb(%)\tDotProd\tFormula\tName\r\n"
    "1\t|SC5|RT1.5\t1\t900\t0\t0\t2\tmainlib\tK\t50\t0\tF\tToluene\r\n";
const std::string spectra = "NAME: |SC5\r\nNUM PEAKS: 1\r\n91 999\r\n\r\n";

// Results that the start cannot reopen say why, where they said only that they could not be reloaded; and their files
// stay as they were, to be opened once mended.
TEST_F(ResultsReload, SaysWhyTheLastResultsCannotBeShown) {
    struct Case {
        std::string record, table;
        const char* said;
    };
    const Case cases[] = {
        {record, table, nullptr},
        {"\"/runs/a.cdf\"\tgarbage\r\n", table,
         "the results of \"a\" cannot be reloaded: their record a.run cannot be read."},
        {record, "Num\tRank\r\n1\t1\r\n", "Cannot open the results of \"a\".\nThe result table has no column"},
    };
    for (const Case& reload : cases) {
        messages.texts.clear();
        WriteResult("a.run", reload.record);
        WriteResult("a.tsv", reload.table);
        WriteResult("a.ELU", spectra);
        TestWorkbench bench{engine};
        const CDravoDoc& results = Open(bench);
        EXPECT_EQ(results.Table().CountVisible(), reload.said ? 0 : 1);
        if (!reload.said) {
            EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("\n").toStdString();
            continue;
        }
        ASSERT_EQ(messages.texts.size(), 1) << reload.said;
        EXPECT_THAT(messages.texts[0].toStdString(), HasSubstr(reload.said));
        EXPECT_EQ(TryReadFile(folder / "identifications/a.run"), reload.record);
    }
}

// The printed chromatogram and list of components name their run, as those of hits name their unknown: a page did
// not say which run it was of.
TEST_F(ResultsReload, ThePrintedChromatogramAndListNameTheirRun) {
    WriteResult("a.run", record);
    WriteResult("a.tsv", table);
    WriteResult("a.ELU", spectra);
    TestWorkbench bench{engine};
    CDravoDoc& results = Open(bench);
    ASSERT_EQ(results.Table().CountVisible(), 1);
    for (const auto& job : {results.Frame().Chromatogram().MakePrintJob(), results.Frame().List().MakePrintJob()}) {
        const auto pages = PrintedPages(*job);
        ASSERT_EQ(pages.size(), 1U);
        EXPECT_THAT(pages[0], testing::AllOf(HasSubstr("Run: /runs/a.cdf"), HasSubstr("nHits=1")));
    }
}

// Results whose record is damaged, cut or with a field that cannot be read, are still listed, where they were left out
// without a word and could be neither reached nor deleted: opening them says why they cannot be opened, as the start
// says it, and Delete removes their files. A run without a record is one that goes on, and stays out.
TEST_F(ResultsReload, ResultsWithADamagedRecordAreListedToSayWhyAndToBeDeleted) {
    const std::string whole = record;
    for (const std::string& damaged : {std::string(), whole.substr(0, 12), "\"/runs/a.cdf\"\tgarbage\r\n"s}) {
        messages.texts.clear();
        WriteResult("a.run", damaged);
        WriteResult("a.tsv", table);
        WriteResult("a.ELU", spectra);
        WriteResult("going on.tsv", table);
        WriteResult("going on.ELU", spectra);
        TestWorkbench bench{engine};
        bench.Open<CDravoDoc>();
        DialogDriver user;
        user.Expect([](QDialog& dialog) {
            auto& names = dynamic_cast<QListWidget&>(ControlLabelled(dialog, "Results"));
            ASSERT_EQ(names.count(), 1);
            EXPECT_EQ(names.item(0)->text(), "a");
            names.setCurrentRow(0);
            EXPECT_THAT(
                dynamic_cast<QPlainTextEdit&>(ControlLabelled(dialog, "Run Options")).toPlainText().toStdString(),
                HasSubstr("The record of these results cannot be read, so they cannot be reopened. Delete EI "
                          "Results can remove them."));
            Click(dialog, "OK");
        });
        EXPECT_TRUE(bench.Trigger(cmd::reopenEiResults));
        EXPECT_EQ(messages.texts,
                  QStringList("Error: the results of \"a\" cannot be reopened: their record a.run cannot be read."))
            << damaged;
        EXPECT_EQ(TryReadFile(folder / "identifications/a.run"), damaged) << "its files stay as they were";

        user.Expect([](QDialog& dialog) {
            auto& names = dynamic_cast<QListWidget&>(ControlLabelled(dialog, "Results"));
            ASSERT_EQ(names.count(), 1);
            names.item(0)->setCheckState(Qt::Checked);
            Click(dialog, "Delete");
            EXPECT_EQ(names.count(), 0);
            Click(dialog, "Exit");
        });
        EXPECT_TRUE(bench.Trigger(cmd::deleteEiResults));
        for (const char* file : {"a.run", "a.tsv", "a.ELU"})
            EXPECT_FALSE(std::filesystem::exists(folder / "identifications" / file)) << file;
        EXPECT_TRUE(std::filesystem::exists(folder / "identifications/going on.ELU"));
    }
}

}  // namespace
}  // namespace zarnms::test
