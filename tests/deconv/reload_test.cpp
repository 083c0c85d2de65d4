#include <gmock/gmock.h>

#include "base/files.h"
#include "deconv/ui/results_document.h"
#include "support/qt/started_engine.h"
#include "support/widgets/test_workbench.h"

namespace zarnms::test {
namespace {

using testing::HasSubstr;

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

}  // namespace
}  // namespace zarnms::test
