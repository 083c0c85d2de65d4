/*
 * Makes two process-wide preparations, then returns what RunDravoMain makes of the arguments.
 */
#include <string>
#include <vector>

#include "base/files.h"
#include "rundravo/rundravo.h"

int main(int argc, char** argv) {
    zarnms::TakeFileSizeLimitAsFullDisk();
    zarnms::TakeClosedPipeAsUnwritable();
    return zarnms::RunDravoMain(std::vector<std::string>(argv + 1, argv + argc));
}
