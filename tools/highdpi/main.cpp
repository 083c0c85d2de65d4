/*
 * Sets up the process, then runs HighDpiMain on the arguments after the program's name and returns
 * its exit code.
 */
#include <string>
#include <vector>

#include "base/files.h"
#include "highdpi/highdpi.h"

int main(int argc, char** argv) {
    zarnms::TakeFileSizeLimitAsFullDisk();
    zarnms::TakeClosedPipeAsUnwritable();
    zarnms::LoadUnwinderNow();
    zarnms::highdpi::LinuxSystem system;
    return zarnms::HighDpiMain(std::vector<std::string>(argv + 1, argv + argc), system);
}
