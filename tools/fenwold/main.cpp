/*
 * Makes three process-wide preparations before the work starts, then passes on the arguments
 * without the program's name.
 */
#include <string>
#include <vector>

#include "base/files.h"
#include "fenwold/fenwold.h"

int main(int argc, char** argv) {
    zarnms::TakeFileSizeLimitAsFullDisk();
    zarnms::TakeClosedPipeAsUnwritable();
    zarnms::LoadUnwinderNow();
    return zarnms::RunFenwold(std::vector<std::string>(argv + 1, argv + argc));
}
