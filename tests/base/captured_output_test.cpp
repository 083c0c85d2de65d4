#include "base/captured_output.h"

#include <gtest/gtest.h>

#include "base/process.h"

namespace zarnms {
namespace {

// A child that fails says why, and the program that started it can tell the user.
TEST(CapturedOutput, HoldsWhatAChildSaidAndWhyItFailed) {
    const CapturedOutput said;
    const std::vector<std::string> failing{"-c", "echo 2 spectra; echo 'sh: cannot write t.tsv' >&2; exit 3"};
    EXPECT_EQ(ChildProcess("sh", failing, said.Path()).Wait(), 3);
    EXPECT_EQ(said.Text(), "2 spectra\nsh: cannot write t.tsv\n");
    EXPECT_EQ(DescribeEnding("/bin/sh", 3, said.Text()), "sh ended with exit code 3: cannot write t.tsv");
    EXPECT_EQ(DescribeEnding("/bin/sh", 1, "\n \n"), "sh ended with exit code 1");
    EXPECT_EQ(LastWords("other: words\r\n\r\n", "sh"), "other: words");

    const CapturedOutput unended;
    EXPECT_EQ(ChildProcess("printf", std::vector<std::string>{"a|b"}, unended.Path()).Wait(), 0);
    EXPECT_EQ(unended.Text(), "a|b\n") << "what follows begins a line of its own";
}

}  // namespace
}  // namespace zarnms
