/*
 * Checks mzmlscan at two levels: ReplaceGroupAccessions on a string in memory, then MzmlscanMain
 * with its arguments, exit codes, printed message and output file. Parameter and Group build the
 * small pieces of mzML that both tests use, so that an expected text comes from the same builder
 * as its input.
 */
#include "mzmlscan/mzmlscan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/files.h"
#include "support/temp_folder.h"

namespace zarnms {
namespace {

std::string Parameter(std::string_view accession) {
    return fmt::format("<cvParam accession=\"{}\" unitAccession=\"MS:7\"/>\r\n", accession);
}

std::string Group(const std::string& content) {
    return "<referenceableParamGroup id=\"g\">" + content + "</referenceableParamGroup>";
}

TEST(Mzmlscan, ChangesOnlyTheMsAccessionsOfClosedGroups) {
    const auto document = [](std::string_view a, std::string_view b) {
        // Both results of the call come from this one shape. Places a and b lie in closed groups
        // and are replaced; MS:1 and MS:2 outside a group, MS:3 in a group without its end tag,
        // UO:1, the MS: without digits and each unitAccession have to come through unchanged.
        return Parameter("MS:1") + Group(Parameter(a) + Parameter("UO:1") + Parameter("MS:") + Parameter(b)) +
               Parameter("MS:2") + Group(Parameter(a)) + "<referenceableParamGroup id=\"open\">" + Parameter("MS:3");
    };
    std::string text = document("MS:4", "MS:123456789012");
    EXPECT_TRUE(ReplaceGroupAccessions(text, "MS:1002523"));
    EXPECT_EQ(text, document("MS:1002523", "MS:1002523"));
    // The text already holds the new accession wherever one could be put, so the second call
    // reports that nothing changed.
    EXPECT_FALSE(ReplaceGroupAccessions(text, "MS:1002523"));
}

TEST(Mzmlscan, WritesOnlyWhenSomethingChanged) {
    const test::TempFolder folder;
    const std::string in = "/i:" + folder.Write("in.mzML", Group(Parameter("MS:1"))).string();
    const std::string out = "/o:" + (folder / "out.mzML").string();
    // Nobody writes to this pipe: opening it for reading in the usual way would block, and the
    // test would hang instead of failing.
    ASSERT_EQ(mkfifo((folder / "pipe.mzML").c_str(), 0600), 0);
    const struct {
        std::vector<std::string> arguments;
        int code;
        /// How the message ends: with the reason, where the system gives one.
        std::string_view why;
    } failures[] = {
        {{in}, 1, ""},
        {{in, out, "x"}, 1, ""},
        {{in, in}, 1, ""},
        {{"x", out}, 2, "\"\n"},
        {{"/i:" + folder.Path().string(), out}, 2, ": Is a directory\n"},
        {{"/i:" + (folder / "pipe.mzML").string(), out}, 2, ": it is not a regular file\n"},
        {{in, "x"}, 9, "\"\n"},
        {{in, out + "/below"}, 9, "\": No such file or directory\n"},
        {{"/i:" + folder.Write("plain.mzML", Parameter("MS:1")).string(), out}, -1, "out.mzML\" is not written\n"},
    };
    for (const auto& [arguments, code, why] : failures) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(MzmlscanMain(arguments), code) << testing::PrintToString(arguments);
        const std::string said = testing::internal::GetCapturedStdout();
        // A wrong call is told by the usage, whatever is wrong in it.
        EXPECT_EQ(code == 1, said.starts_with("Parameters:")) << testing::PrintToString(arguments);
        EXPECT_TRUE(said.ends_with(why)) << said;
    }
    // One check serves all the failures above, as none of them may leave an output behind.
    EXPECT_FALSE(fs::exists(folder / "out.mzML"));

    // The output is named before the input here, so the order of the two arguments does not
    // matter.
    EXPECT_EQ(MzmlscanMain(std::vector{out, in}), 0);
    EXPECT_EQ(ReadFile(folder / "out.mzML"), Group(Parameter("MS:1002523")));
}

}  // namespace
}  // namespace zarnms
