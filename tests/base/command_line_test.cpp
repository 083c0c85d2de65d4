/*
 * Arguments are matched against a table of options whose actions store into the fixture's
 * variables, and what matches no option goes to the operands or is refused.
 */
#include "base/command_line.h"

#include <gmock/gmock.h>

namespace zarnms {
namespace {

using Arguments = std::vector<std::string>;

struct CommandLineTest : testing::Test {
    std::string folder;
    Arguments limits;
    int count = 0;
    bool quiet = false;
    // The table comes after the variables, which must exist when its actions are bound to them.
    const std::vector<CommandOption> options{{"/o:", "FOLDER", "output", StoreText(folder), true},
                                             {"/Limits", "LOW HIGH", "range", AppendText(limits)},
                                             {"/n:", "N", "count", StoreNumber(count)},
                                             {"/Q", "", "quiet", SetFlag(quiet)}};
};

TEST_F(CommandLineTest, TellsOptionsFromPathsByTheTable) {
    Arguments operands;
    // "/Queue/a" merely begins like /Q and stays a path. /Limits takes the next two arguments
    // whatever they look like, so quiet stays false, and the later /n: wins.
    ParseOptions(Arguments{"/Queue/a", "/o:/x y", "/Limits", "/Q", "-1", "/n:1", "/n:2"}, options,
                 AppendText(operands));
    EXPECT_EQ(std::tuple(folder, count, quiet), std::tuple("/x y", 2, false));
    EXPECT_THAT(limits, testing::ElementsAre("/Q", "-1"));
    EXPECT_THAT(operands, testing::ElementsAre("/Queue/a"));
}

TEST_F(CommandLineTest, RefusesWhatItCannotUnderstand) {
    for (const Arguments& wrong : std::vector<Arguments>{{"/x:"}, {"/o:a", "/o:b"}, {"/Limits", "1"}, {"/n:many"}})
        EXPECT_THROW(ParseOptions(wrong, options), UsageError) << wrong[0];
}

}  // namespace
}  // namespace zarnms
