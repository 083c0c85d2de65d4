/*
 * Settles how failed writes are taken before the command starts, then returns its exit code.
 */
#include <string>
#include <vector>

#include "base/files.h"
#include "runkelpa/runkelpa.h"

int main(int argc, char** argv) {
    zarnms::TakeFileSizeLimitAsFullDisk();
    zarnms::TakeClosedPipeAsUnwritable();
    return zarnms::RunKelpaMain(std::vector<std::string>(argv + 1, argv + argc));
}
