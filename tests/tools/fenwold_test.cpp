/*
 * Runs two command-line tools inside the test process, through RunFenwold and RunMkLibrary, and
 * checks their exit codes, messages and the files they leave. The fixture builds a library of one
 * spectrum in a fresh temporary folder; the tests then remove, edit or add files there and run a
 * tool again. Exit code 0 stands for success, 1 for work that failed and 2 for wrong usage.
 */
#include "fenwold/fenwold.h"

#include <gtest/gtest.h>

#include "base/files.h"
#include "engine/databases/retention_database.h"
#include "engine/databases/structure_search.h"
#include "mklibrary/mklibrary.h"
#include "support/temp_folder.h"

namespace zarnms {
namespace {

using Arguments = std::vector<std::string>;

class DatabaseTools : public testing::Test {
protected:
    DatabaseTools() {
        // The entry has a SMILES so that the library holds one structure, which the count of
        // vectors after Fenwold's run relies on.
        const fs::path spectra = folder.Write("a.msp", "Name: ethanol\nSMILES: CCO\nNum Peaks: 1\n31 999\n");
        EXPECT_EQ(RunMkLibrary(Arguments{"--kind", "main", library, spectra}), 0);
    }

    test::TempFolder folder;
    fs::path library = folder / "mainlib";
    std::string folderOption = "/D:" + folder.Path().string() + "/";
};

TEST_F(DatabaseTools, FenwoldRestoresWhatIsLostAndKeepsEditedWeights) {
    fs::remove(library / engine::structureVectorFile);
    fs::remove(library / "SUBINFO");
    EXPECT_EQ(RunFenwold(Arguments{folderOption}), 0);
    EXPECT_EQ(engine::GetNumberUVectors(library), 1);
    EXPECT_TRUE(fs::exists(library / "SUBINFO"));
    EXPECT_TRUE(fs::exists(folder / engine::groupWeightsFile));

    // Replaces the file that the first run made; the second run must leave these bytes as they
    // are.
    const fs::path weights = folder.Write(engine::groupWeightsFile, "Cl\t1\n");
    EXPECT_EQ(RunFenwold(Arguments{folderOption, "/N"}), 0);
    EXPECT_EQ(ReadFile(weights), "Cl\t1\n");
}

TEST_F(DatabaseTools, FenwoldReportsFailureAndWrongUsage) {
    // The option ends in a slash, so this names a folder "none" inside the temporary one, where it
    // was never made.
    EXPECT_EQ(RunFenwold(Arguments{folderOption + "none"}), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunFenwold(Arguments{"/D:" + library.string()}), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              fmt::format("Fenwold: {} is a library; give the folder that holds the libraries: /D:{}\n",
                          library.string(), folder.Path().string()));
    for (const char* withoutFolder : {"/N", "/D:"}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunFenwold(Arguments{withoutFolder}), 2);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Fenwold: no folder is given with /D:\nusage: Fenwold /D:FOLDER [/N]\n");
    }
    EXPECT_EQ(RunFenwold(Arguments{folderOption, "/X"}), 2);
    EXPECT_EQ(RunFenwold(Arguments{folderOption, folderOption}), 2);
}

TEST_F(DatabaseTools, MkLibraryAddsTheSmallDatabases) {
    EXPECT_EQ(RunMkLibrary(Arguments{"--retention-table", library}), 2);
    EXPECT_EQ(
        RunMkLibrary(Arguments{"--retention-table", library, folder.Write("ri.tsv", "CAS\tValue\n64-17-5\t450\n")}), 0);
    // The key is the letter C and the CAS number without its hyphens: 64-17-5 is looked up as
    // C64175.
    EXPECT_EQ(engine::RetentionDatabase::RI_OpenDB(library).value().RI_GetRIRecords("C64175").total, 1);

    // Without a dbs.txt in the folder there is nothing to index, which is a failure and not wrong
    // usage.
    EXPECT_EQ(RunMkLibrary(Arguments{"--index-dbs", folder.Path()}), 1);
    folder.Write("dbs.txt", "1\tA\tA\t7\n");
    EXPECT_EQ(RunMkLibrary(Arguments{"--index-dbs", folder.Path()}), 0);
    EXPECT_TRUE(fs::exists(folder / "dbs.ind"));
}

}  // namespace
}  // namespace zarnms
