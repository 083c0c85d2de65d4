/*
 * Sets up the process, then returns what RunMkLibrary makes of the arguments after the program's
 * name.
 */
#include <string>
#include <vector>

#include "base/files.h"
#include "mklibrary/mklibrary.h"

int main(int argc, char** argv) {
    zarnms::TakeFileSizeLimitAsFullDisk();
    zarnms::TakeClosedPipeAsUnwritable();
    zarnms::LoadUnwinderNow();
    return zarnms::RunMkLibrary(std::vector<std::string>(argv + 1, argv + argc));
}
