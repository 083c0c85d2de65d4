/*
 * Makes three process-wide preparations, then passes the arguments, without the program's name, to
 * PelvornMain and returns its result.
 */
#include <string>
#include <vector>

#include "base/files.h"
#include "pelvorn/pelvorn.h"

int main(int argc, char** argv) {
    zarnms::TakeFileSizeLimitAsFullDisk();
    zarnms::TakeClosedPipeAsUnwritable();
    zarnms::LoadUnwinderNow();
    return zarnms::PelvornMain(std::vector<std::string>(argv + 1, argv + argc));
}
