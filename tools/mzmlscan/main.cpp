/*
 * Calls three process-wide set-up functions before any work, then returns MzmlscanMain's result as
 * exit code.
 */
#include <string>
#include <vector>

#include "base/files.h"
#include "mzmlscan/mzmlscan.h"

int main(int argc, char** argv) {
    zarnms::TakeFileSizeLimitAsFullDisk();
    zarnms::TakeClosedPipeAsUnwritable();
    zarnms::LoadUnwinderNow();
    return zarnms::MzmlscanMain(std::vector<std::string>(argv + 1, argv + argc));
}
